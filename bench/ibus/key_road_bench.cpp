// What the IBus layer adds to a key: the keys of "tsiah8png7" and Space through the session
// layer's process_raw_key alone, then through the engine object's ProcessKeyEvent handling into
// a D-Bus connection, so each signal is built, serialised and written as GDBus sends it.
//
// The dictionaries are read from $SOWLAN_DATA_DIR/dictionaries when that is set, else from the
// build tree's "dictionaries" folder; without them every case is skipped with a message.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/shipped_dictionaries.h"
#include "linux/core/runtime.h"
#include "linux/core/session.h"
#include "linux/ibus/engine.h"
#include "linux/ibus/key_methods.h"
#include "linux/ibus/tests/socket_connection.h"

namespace {

namespace fs = std::filesystem;
namespace engine = hoana::linux_ibus::engine;
using hoana::linux_core::runtime::Runtime;
using hoana::linux_core::session::RawKey;

constexpr std::string_view kKeys = "tsiah8png7 ";
constexpr char kPath[] = "/org/freedesktop/IBus/Engine/1";

// One runtime for the process over a fresh temporary home, its dictionaries installed before
// timing starts.
std::shared_ptr<Runtime> runtime() {
  static const std::shared_ptr<Runtime> instance = [] {
    const fs::path home =
        fs::temp_directory_path() / ("hoana-ibus-bench-" + std::to_string(::getpid()));
    fs::remove_all(home);
    auto built = Runtime::from_directories(
        hoana::linux_platform::paths::UserDirectories{home / "config", home / "data"},
        hoana::bench::shipped_dictionaries_dir());
    if (!built->desktop.prepare_for_first_key().lexicon) return std::shared_ptr<Runtime>();
    return built;
  }();
  return instance;
}

RawKey key_at(std::size_t i) { return {static_cast<unsigned char>(kKeys[i]), 0, 0}; }

void BM_SessionKey(benchmark::State& state) {
  if (!runtime()) {
    state.SkipWithError("no dictionaries installed");
    return;
  }
  hoana::linux_core::session::EngineState context;
  const auto token = runtime()->take_token();
  std::size_t i = 0;
  std::size_t tables = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto reply =
        hoana::linux_core::session::process_raw_key(*runtime(), token, context, key_at(i));
    for (const auto& effect : reply.emits) {
      if (const auto* shown = std::get_if<hoana::linux_core::executor::emits::ShowTable>(&effect)) {
        ++tables;
        rows += shown->table.candidates.size();
      }
    }
    i = (i + 1) % kKeys.size();
  }
  // How large the tables are that the keys show: the signals' size follows them.
  state.counters["tables_per_key"] =
      benchmark::Counter(static_cast<double>(tables), benchmark::Counter::kAvgIterations);
  state.counters["rows_per_table"] = tables ? static_cast<double>(rows) / tables : 0.0;
}
BENCHMARK(BM_SessionKey)->Unit(benchmark::kMicrosecond);

// A connection that GDBus writes to as to a peer, already past the handshake, over a socket
// whose far end only drains the bytes: the cost is ours and GDBus's, not a reader's.
struct Sink {
  GDBusConnection* connection = nullptr;
  int far = -1;
  std::thread drain;

  Sink() {
    const auto made = hoana::linux_ibus::testing::socket_connection();
    connection = made.connection;
    far = made.far;
    if (far < 0) return;
    drain = std::thread([fd = far] {
      char buffer[65536];
      while (::read(fd, buffer, sizeof buffer) > 0) {
      }
    });
  }
  ~Sink() {
    if (connection != nullptr) {
      g_dbus_connection_flush_sync(connection, nullptr, nullptr);
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
      g_object_unref(connection);
    }
    if (drain.joinable()) drain.join();
    if (far >= 0) ::close(far);
  }
};

// Skips the case, with why, without the dictionaries or the connection.
bool ready(benchmark::State& state, const Sink& sink) {
  if (!runtime()) {
    state.SkipWithError("no dictionaries installed");
    return false;
  }
  if (sink.connection == nullptr) {
    state.SkipWithError("no connection to send on");
    return false;
  }
  return true;
}

void BM_IbusKey(benchmark::State& state) {
  Sink sink;
  if (!ready(state, sink)) return;
  const auto adapted = engine::adapt(runtime());
  engine::Engine made(kPath, adapted, adapted->take_token(),
                      std::make_shared<engine::Registrations>());
  const engine::Emitter emitter(sink.connection, kPath, "");
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& key = key_at(i);
    benchmark::DoNotOptimize(
        engine::handle_key(made, emitter, engine::raw_key(key.keysym, key.keycode, key.state)));
    i = (i + 1) % kKeys.size();
  }
}
BENCHMARK(BM_IbusKey)->Unit(benchmark::kMicrosecond);

// The IBus layer alone: the effect lists the same keys gave, sent again and again, so the
// session's time (and its noise) is out of the figure.
void BM_IbusLayer(benchmark::State& state) {
  Sink sink;
  if (!ready(state, sink)) return;
  hoana::linux_core::session::EngineState context;
  const auto token = runtime()->take_token();
  std::vector<std::vector<hoana::linux_core::executor::Emit>> replies;
  for (std::size_t i = 0; i < kKeys.size(); ++i)
    replies.push_back(
        hoana::linux_core::session::process_raw_key(*runtime(), token, context, key_at(i)).emits);
  const engine::Emitter emitter(sink.connection, kPath, "");
  std::size_t i = 0;
  for (auto _ : state) {
    engine::apply_effects(emitter, replies[i]);
    i = (i + 1) % replies.size();
  }
}
BENCHMARK(BM_IbusLayer)->Unit(benchmark::kMicrosecond);

}  // namespace
