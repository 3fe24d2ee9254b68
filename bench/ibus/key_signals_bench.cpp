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

// Two tables of `n` candidates with nothing in common, taken in turn, so that no list can be
// shared with the previous key's, as when typing.
std::vector<std::string> candidates_of(std::int64_t n, int set) {
  std::vector<std::string> candidates;
  for (std::int64_t i = 0; i < n; ++i)
    candidates.push_back((set == 0 ? "食飯" : "tsia̍h-pn̄g") + std::to_string(i));
  return candidates;
}

// The bodies of one key's two signals, as the engine builds them: a preedit of ten characters,
// then a table of `candidates` with nine labels.
struct KeyBodies {
  Variant preedit;
  Variant table;
};
// `kept` is what the engine object keeps from one key to the next.
KeyBodies key_bodies(const hoana::linux_core::executor::LookupTableContent& table,
                     hoana::linux_ibus::reuse::KeptValues& kept) {
  static const std::string preedit = "tsia̍hpn̄g";
  KeyBodies bodies;
  bodies.preedit = hoana::linux_ibus::engine::preedit_arguments(
      hoana::linux_ibus::engine::preedit_text(preedit, &kept), 10, true);
  bodies.table = hoana::linux_ibus::engine::shown_table_arguments(table, &kept);
  return bodies;
}

// The session's table of `n` candidates with nine labels, from one of the two sets.
hoana::linux_core::executor::LookupTableContent content_of(std::int64_t n, int set) {
  return {candidates_of(n, set), {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 0, 9, true, false};
}

// A preedit of ten characters, then a table of `n` candidates with nine labels, built and
// serialised.
void BM_KeySignals(benchmark::State& state) {
  const hoana::linux_core::executor::LookupTableContent sets[] = {content_of(state.range(0), 0),
                                                                  content_of(state.range(0), 1)};
  hoana::linux_ibus::reuse::KeptValues kept;
  int set = 0;
  for (auto _ : state) {
    const KeyBodies bodies = key_bodies(sets[set], kept);
    std::size_t bytes = send("UpdatePreeditText", bodies.preedit.get());
    bytes += send("UpdateLookupTable", bodies.table.get());
    benchmark::DoNotOptimize(bytes);
    set ^= 1;
  }
}
BENCHMARK(BM_KeySignals)->Arg(20)->Arg(60);

// GDBus alone on the same two signals: the bodies are built once, each iteration makes the
// messages and serialises them. What BM_KeySignals costs above this is ours.
void BM_KeySignalsGdbusOnly(benchmark::State& state) {
  hoana::linux_ibus::reuse::KeptValues kept;
  const KeyBodies sets[] = {key_bodies(content_of(state.range(0), 0), kept),
                            key_bodies(content_of(state.range(0), 1), kept)};
  int set = 0;
  for (auto _ : state) {
    std::size_t bytes = send("UpdatePreeditText", sets[set].preedit.get());
    bytes += send("UpdateLookupTable", sets[set].table.get());
    benchmark::DoNotOptimize(bytes);
    set ^= 1;
  }
}
BENCHMARK(BM_KeySignalsGdbusOnly)->Arg(20)->Arg(60);

// A table sent again with its cursor moved, as Tab, the arrows and the panel's buttons do: the
// same `n` candidates each time.
void BM_CursorMoveSignals(benchmark::State& state) {
  wire::LookupTable table;
  table.candidates = candidates_of(state.range(0), 0);
  table.labels = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  table.page_size = 9;
  table.cursor_visible = true;
  // What the engine object keeps from one key to the next.
  hoana::linux_ibus::reuse::KeptValues kept;
  for (auto _ : state) {
    table.cursor_position = (table.cursor_position + 1) % table.candidates.size();
    const Variant body = hoana::linux_ibus::engine::lookup_table_arguments(table, true, &kept);
    benchmark::DoNotOptimize(send("UpdateLookupTable", body.get()));
  }
}
BENCHMARK(BM_CursorMoveSignals)->Arg(20)->Arg(60);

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

// The bodies FocusIn sends: RegisterProperties with the menu property, an UpdateProperty per
// row, then the menu property again.
std::vector<Variant> menu_bodies() {
  const auto menu =
      hoana::linux_ibus::engine::property_menu(hoana::linux_core::chrome::menu(runtime().desktop));
  const Variant list[] = {menu.input_mode};
  std::vector<Variant> bodies = {Variant(g_variant_new("(v)", wire::prop_list(list).get()))};
  for (const Variant& row : menu.rows) bodies.emplace_back(g_variant_new("(v)", row.get()));
  bodies.emplace_back(g_variant_new("(v)", menu.input_mode.get()));
  return bodies;
}

std::size_t send_menu(const std::vector<Variant>& bodies) {
  std::size_t bytes = send("RegisterProperties", bodies.front().get());
  for (std::size_t i = 1; i < bodies.size(); ++i) bytes += send("UpdateProperty", bodies[i].get());
  return bytes;
}

// What FocusIn sends, the menu built afresh from the settings.
void BM_RegisterProperties(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(send_menu(menu_bodies()));
}
BENCHMARK(BM_RegisterProperties);

// GDBus alone on the same ten signals, their bodies built once.
void BM_RegisterPropertiesGdbusOnly(benchmark::State& state) {
  const std::vector<Variant> bodies = menu_bodies();
  for (auto _ : state) benchmark::DoNotOptimize(send_menu(bodies));
}
BENCHMARK(BM_RegisterPropertiesGdbusOnly);

}  // namespace
