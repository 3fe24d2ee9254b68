// What the IBus layer adds to a key: the keys of "tsiah8png7" and Space through the session
// object's key alone (`ContextSession::key`), then through the engine object's ProcessKeyEvent
// handling into a D-Bus connection, so each signal is built, serialised and written as GDBus
// sends it.
//
// The dictionaries are read from $SOWLAN_DATA_DIR/dictionaries when that is set, else from the
// build tree's "dictionaries" folder; without them every case is skipped with a message.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/shipped_dictionaries.h"
#include "bench/temporary_home.h"
#include "engine/lexicon/handle.h"
#include "linux/core/context_session.h"
#include "linux/core/runtime.h"
#include "linux/ibus/bus_names.h"
#include "linux/ibus/caller_gate.h"
#include "linux/ibus/engine.h"
#include "linux/ibus/key_lane.h"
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
    const fs::path& home = hoana::bench::temporary_home("hoana-ibus-bench");
    auto built = Runtime::from_directories(
        hoana::linux_platform::paths::UserDirectories{home / "config", home / "data"},
        hoana::bench::shipped_dictionaries_dir());
    if (!built->desktop.prepare_for_first_key().lexicon) return std::shared_ptr<Runtime>();
    // The checks and marks that follow the install end in a typist's first pause; keys typed
    // back to back would meet them instead.
    hoana::lexicon::handle::STATE().wait_after_install();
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
  hoana::linux_core::session::ContextSession context(*runtime(), runtime()->take_token());
  std::size_t i = 0;
  std::size_t tables = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto reply = context.key(key_at(i));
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
// whose far end only reads the bytes, counting the method returns among them: the cost is ours
// and GDBus's, not a reader's. The far end may also write calls, as a daemon would.
struct Sink {
  GDBusConnection* connection = nullptr;
  int far = -1;
  std::thread drain;
  std::atomic<std::uint32_t> replies{0};

  Sink() {
    const auto made = hoana::linux_ibus::testing::socket_connection();
    connection = made.connection;
    far = made.far;
    if (far < 0) return;
    drain = std::thread([this] { read_messages(); });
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

  // Splits the stream into messages by their headers' lengths (little-endian, as GDBus writes
  // here).
  void read_messages() {
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (ssize_t got; (got = ::read(far, buffer, sizeof buffer)) > 0;) {
      bytes.insert(bytes.end(), buffer, buffer + got);
      std::size_t at = 0;
      while (bytes.size() - at >= 16) {
        std::uint32_t body = 0;
        std::uint32_t fields = 0;
        std::memcpy(&body, &bytes[at + 4], 4);
        std::memcpy(&fields, &bytes[at + 12], 4);
        const std::size_t length = ((16 + std::size_t{fields} + 7) & ~std::size_t{7}) + body;
        if (bytes.size() - at < length) break;
        if (bytes[at + 1] == G_DBUS_MESSAGE_TYPE_METHOD_RETURN) {
          replies.fetch_add(1, std::memory_order_release);
          replies.notify_one();
        }
        at += length;
      }
      bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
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
                      std::make_shared<engine::Registrations>(),
                      &hoana::linux_core::session::press);
  const engine::Emitter emitter(sink.connection, kPath, "", &made.kept());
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
using Replies = std::vector<std::vector<hoana::linux_core::executor::Emit>>;

// The effect lists of the keys, each key once, from a new session.
Replies key_replies() {
  hoana::linux_core::session::ContextSession context(*runtime(), runtime()->take_token());
  Replies replies;
  for (std::size_t i = 0; i < kKeys.size(); ++i) replies.push_back(context.key(key_at(i)).emits);
  return replies;
}

void BM_IbusLayer(benchmark::State& state) {
  Sink sink;
  if (!ready(state, sink)) return;
  const Replies replies = key_replies();
  // What an engine object would keep from one key to the next.
  hoana::linux_ibus::reuse::KeptValues kept;
  const engine::Emitter emitter(sink.connection, kPath, "", &kept);
  std::size_t i = 0;
  for (auto _ : state) {
    engine::apply_effects(emitter, replies[i]);
    i = (i + 1) % replies.size();
  }
}
BENCHMARK(BM_IbusLayer)->Unit(benchmark::kMicrosecond);

// The signals a key sends, as GDBus was handed them.
struct SentSignal {
  std::string member;
  hoana::linux_ibus::glib::Variant body;
};

GDBusMessage* record_sent(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                          gpointer data) {
  if (!incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_SIGNAL) {
    auto& sent = *static_cast<std::vector<SentSignal>*>(data);
    sent.push_back({g_dbus_message_get_member(message),
                    hoana::linux_ibus::glib::Variant(g_dbus_message_get_body(message))});
  }
  return message;
}

// GDBus alone on BM_IbusLayer's signals: the same bodies, built once, sent again and again
// from the same thread through the same emitter. What BM_IbusLayer costs above this is building
// the values.
void BM_IbusLayerGdbusOnly(benchmark::State& state) {
  Sink sink;
  if (!ready(state, sink)) return;
  hoana::linux_ibus::reuse::KeptValues kept;
  const engine::Emitter emitter(sink.connection, kPath, "", &kept);
  std::vector<std::vector<SentSignal>> keys;
  for (const auto& reply : key_replies()) {
    std::vector<SentSignal> sent;
    // Outgoing messages pass the filters on GDBus's worker thread.
    const guint filter = g_dbus_connection_add_filter(sink.connection, record_sent, &sent, nullptr);
    engine::apply_effects(emitter, reply);
    g_dbus_connection_flush_sync(sink.connection, nullptr, nullptr);
    g_dbus_connection_remove_filter(sink.connection, filter);
    keys.push_back(std::move(sent));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    for (const SentSignal& sent : keys[i]) emitter.send(sent.member.c_str(), sent.body.get());
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_IbusLayerGdbusOnly)->Unit(benchmark::kMicrosecond);

std::chrono::nanoseconds thread_cpu_now() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Where the worker thread's CPU clock stood when each key call reached the filters.
struct KeyArrivals {
  std::atomic<std::int64_t> last_ns{0};

  static GDBusMessage* filter(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                              gpointer data) {
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL)
      static_cast<KeyArrivals*>(data)->last_ns.store(thread_cpu_now().count(),
                                                     std::memory_order_release);
    return message;
  }
};

// The same keys as ProcessKeyEvent calls written by a daemon's stand-in, through the caller gate
// and answered on the key lane, on GDBus's worker thread, as the program answers them. Each
// iteration's time is the worker thread's CPU from one key's arrival to the next's: reading and
// decoding the call, the session's key, building, serialising and writing its signals and the
// reply. Keys are written one at a time, each after the last one's reply.
void BM_IbusKeyOnLane(benchmark::State& state) {
  Sink daemon;
  if (!ready(state, daemon)) return;
  KeyArrivals arrivals;
  // Ahead of the gate, so that the clock is read before anything of ours runs.
  const guint clock =
      g_dbus_connection_add_filter(daemon.connection, KeyArrivals::filter, &arrivals, nullptr);
  hoana::linux_ibus::caller_gate::install(daemon.connection, "");
  const auto lane = hoana::linux_ibus::key_lane::KeyLane::install(daemon.connection);
  const auto adapted = engine::adapt(runtime());
  const auto made = std::make_shared<engine::Engine>(kPath, adapted, adapted->take_token(),
                                                     std::make_shared<engine::Registrations>(),
                                                     &hoana::linux_core::session::press);
  lane->add(kPath, made);

  // The daemon's calls, serialised once; ibus-daemon calls under the bus driver's name.
  std::vector<std::vector<guchar>> calls;
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    GDBusMessage* call = g_dbus_message_new_method_call(
        nullptr, kPath, hoana::linux_ibus::bus_names::kEngineInterface, "ProcessKeyEvent");
    g_dbus_message_set_sender(call,
                              std::string(hoana::linux_ibus::bus_names::kBusDriverName).c_str());
    g_dbus_message_set_serial(call, static_cast<guint32>(i + 1));
    // The daemon sends evdev key codes: 0 stands for none.
    g_dbus_message_set_body(call, g_variant_new("(uuu)", key_at(i).keysym, 0u, 0u));
    gsize size = 0;
    guchar* blob = g_dbus_message_to_blob(call, &size, G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
    calls.emplace_back(blob, blob + size);
    g_free(blob);
    g_object_unref(call);
  }

  std::size_t i = 0;
  std::uint32_t answered = 0;
  std::int64_t arrived = 0;
  bool first = true;
  for (auto _ : state) {
    // One key is written ahead of the loop's first measure, so each measure spans a whole key.
    do {
      const auto& call = calls[i];
      if (::write(daemon.far, call.data(), call.size()) != static_cast<ssize_t>(call.size())) {
        state.SkipWithError("the call could not be written");
        break;
      }
      ++answered;
      for (std::uint32_t seen; (seen = daemon.replies.load(std::memory_order_acquire)) < answered;)
        daemon.replies.wait(seen);
      i = (i + 1) % calls.size();
      const std::int64_t now = arrivals.last_ns.load(std::memory_order_acquire);
      if (!first) state.SetIterationTime(static_cast<double>(now - arrived) * 1e-9);
      arrived = now;
    } while (std::exchange(first, false));
  }
  lane->close();
  g_dbus_connection_remove_filter(daemon.connection, clock);
}
BENCHMARK(BM_IbusKeyOnLane)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
