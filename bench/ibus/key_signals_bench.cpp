// What one key costs on the IBus side: its signals' values built and serialised as GDBus writes
// them to the socket.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "linux/core/runtime.h"
#include "linux/ibus/effect_signals.h"
#include "linux/ibus/property_menu.h"
#include "linux/ibus/wire.h"

namespace {

namespace fs = std::filesystem;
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

// A preedit of ten characters, then a table of `n` candidates with nine labels.
void BM_KeySignals(benchmark::State& state) {
  const std::string preedit = "tsia̍hpn̄g tsia̍h";
  std::vector<std::string> candidates;
  for (int i = 0; i < state.range(0); ++i) candidates.push_back("食飯" + std::to_string(i));
  const std::vector<std::string> labels = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (auto _ : state) {
    const Variant attributes[] = {hoana::linux_ibus::engine::preedit_attribute(10)};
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

// One runtime with English settings in a fresh temporary folder; the menu needs no dictionary.
hoana::linux_core::runtime::Runtime& runtime() {
  static const auto instance = [] {
    const fs::path home =
        fs::temp_directory_path() / ("hoana-ibus-bench-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "config");
    std::ofstream(home / "config" / "settings.json")
        << R"({"revision": 1, "values": {"displayLanguage": "en"}})";
    return hoana::linux_core::runtime::Runtime::from_directories(
        hoana::linux_platform::paths::UserDirectories{home / "config", home / "data"},
        home / "dictionaries");
  }();
  return *instance;
}

// What FocusIn sends: the menu built from the settings, RegisterProperties, an UpdateProperty
// per row, then the menu property again.
void BM_RegisterProperties(benchmark::State& state) {
  auto& desktop = runtime().desktop;
  for (auto _ : state) {
    const auto menu = hoana::linux_ibus::engine::property_menu(desktop);
    const Variant list[] = {menu.input_mode};
    std::size_t bytes =
        send("RegisterProperties", g_variant_new("(v)", wire::prop_list(list).get()));
    for (const Variant& row : menu.rows)
      bytes += send("UpdateProperty", g_variant_new("(v)", row.get()));
    bytes += send("UpdateProperty", g_variant_new("(v)", menu.input_mode.get()));
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_RegisterProperties);

}  // namespace
