// What one key costs on the IBus side: its signals' values built and serialised as GDBus writes
// them to the socket.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "linux/ibus/wire.h"

namespace {

namespace wire = hoana::linux_ibus::wire;
using hoana::linux_ibus::glib::Variant;

constexpr char kPath[] = "/org/freedesktop/IBus/Engine/1";
constexpr char kEngine[] = "org.freedesktop.IBus.Engine";

// Builds the signal and serialises it as g_dbus_connection_send_message would.
std::size_t send(const char* member, GVariant* body) {
  GDBusMessage* message = g_dbus_message_new_signal(kPath, kEngine, member);
  g_dbus_message_set_body(message, body);
  gsize size = 0;
  guchar* blob = g_dbus_message_to_blob(message, &size, G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
  g_free(blob);
  g_object_unref(message);
  return size;
}

Variant underline(std::uint32_t end) {
  wire::Builder attribute = wire::serializable("IBusAttribute");
  for (std::uint32_t field : {1u, 1u, 0u, end}) wire::field_u32(attribute, field);
  return std::move(attribute).finish("(sa{sv}uuuu)");
}

// A preedit of ten characters, then a table of `n` candidates with nine labels.
void BM_KeySignals(benchmark::State& state) {
  const std::string preedit = "tsia̍hpn̄g tsia̍h";
  std::vector<std::string> candidates;
  for (int i = 0; i < state.range(0); ++i) candidates.push_back("食飯" + std::to_string(i));
  const std::vector<std::string> labels = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (auto _ : state) {
    const Variant attributes[] = {underline(10)};
    const Variant text = wire::text(preedit, attributes);
    std::size_t bytes =
        send("UpdatePreeditText",
             g_variant_new("(@vubu)", g_variant_new_variant(text.get()), 10u, TRUE, 1u));
    wire::LookupTable table;
    table.candidates = candidates;
    table.labels = labels;
    table.page_size = 9;
    table.cursor_visible = true;
    const Variant shown = wire::lookup_table(table);
    bytes +=
        send("UpdateLookupTable", g_variant_new("(@vb)", g_variant_new_variant(shown.get()), TRUE));
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_KeySignals)->Arg(20)->Arg(60);

// RegisterProperties with the input-mode menu, an UpdateProperty per item, then the menu again.
void BM_RegisterProperties(benchmark::State& state) {
  const char* keys[] = {"toggleRomanization", "toggleTps",   "cycleCandidateDisplayMode",
                        "showTpsKeyboard",    "separator-4", "settings",
                        "separator-6",        "about"};
  for (auto _ : state) {
    std::vector<Variant> items;
    for (const char* key : keys) {
      wire::Property item;
      item.key = key;
      item.type = std::string(key).starts_with("separator-") ? 4 : 0;
      item.label = "Switch Phonetic Symbols";
      item.tooltip = "Ctrl+Alt+P";
      items.push_back(wire::property(item));
    }
    wire::Property mode;
    mode.key = "InputMode";
    mode.type = 3;
    mode.label = "Tâi-lô · Hanji–Romanization Pairing";
    mode.icon = "sowlan-tl-hanji";
    mode.symbol = "台";
    mode.sub_properties = items;
    const Variant menu = wire::property(mode);
    const Variant list[] = {menu};
    std::size_t bytes =
        send("RegisterProperties", g_variant_new("(v)", wire::prop_list(list).get()));
    for (const Variant& item : items)
      bytes += send("UpdateProperty", g_variant_new("(v)", item.get()));
    bytes += send("UpdateProperty", g_variant_new("(v)", menu.get()));
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_RegisterProperties);

}  // namespace
