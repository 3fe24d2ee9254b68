/*
 * Keeps the two ends of a bus conversation on two threads: the test thread holds the daemon's
 * connection, and a second thread runs the main loop that answers calls to the engines. SetUp
 * comes before serve, which returns once the engines are registered and their signals subscribed
 * to. Work on an engine's session goes through on_server. Signals reach heard_ only while drain
 * turns the daemon's context, so engine_call and apply_on clear the list, make a round trip behind
 * the signals, then drain.
 */
#include "linux/ibus/tests/engine_fixture.h"

#include <future>
#include <sstream>
#include <utility>

#include "linux/core/run_key.h"
#include "linux/core/session.h"
#include "linux/ibus/bus_names.h"
#include "linux/ibus/caller_gate.h"
#include "linux/ibus/engine_operations.h"
#include "linux/ibus/introspection.h"
#include "linux/ibus/object_server.h"
#include "linux/ibus/standard_interfaces.h"
#include "linux/ibus/tests/signal_text.h"

namespace hoana::linux_ibus::testing {

namespace {

// The last part of the path tells the engines apart: .../Engine/1 adds no prefix, while
// .../Engine/2 gives lines starting with "@2 ". Runs on the test thread, so heard_ needs no lock.
void on_signal(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* member,
               GVariant* parameters, gpointer data) {
  const std::string where = std::string(path).substr(std::string(path).rfind('/') + 1);
  static_cast<std::vector<std::string>*>(data)->push_back((where == "1" ? "" : "@" + where + " ") +
                                                          describe(member, parameters));
}

}  // namespace

std::string EngineOnBus::path_of(int number) {
  return "/org/freedesktop/IBus/Engine/" + std::to_string(number);
}

void EngineOnBus::SetUp() {
  SessionTest::SetUp();
  if (!bus_.missing().empty()) GTEST_SKIP() << bus_.missing();
  daemon_context_ = g_main_context_new();
  // GDBus delivers signals to the context that is the thread default at the time of subscribing,
  // so this push has to come before serve.
  g_main_context_push_thread_default(daemon_context_);
  daemon_ = bus_.connect();
  ASSERT_TRUE(daemon_);
}

void EngineOnBus::serve(
    const std::string& settings, int engines,
    std::function<std::shared_ptr<engine::SessionRuntime>(std::shared_ptr<engine::SessionRuntime>)>
        wrap) {
  start(settings);
  std::shared_ptr<engine::SessionRuntime> session = engine::adapt(runtime_);
  if (wrap) session = wrap(session);
  server_context_ = g_main_context_new();
  server_loop_ = g_main_loop_new(server_context_, FALSE);
  std::promise<void> ready;
  auto registered = ready.get_future();
  const std::string daemon_name = g_dbus_connection_get_unique_name(daemon_.get());
  server_ = std::thread([&, session, daemon_name] {
    // Pushed before connecting, so that callbacks registered with GDBus from here on go to this
    // thread's loop.
    g_main_context_push_thread_default(server_context_);
    connection_ = bus_.connect();
    caller_gate::install(connection_.get(), daemon_name);
    for (int number = 1; number <= engines; ++number) {
      const std::string path = path_of(number);
      auto made = std::make_shared<engine::Engine>(path, session, session->take_token(),
                                                   std::make_shared<engine::Registrations>(),
                                                   &linux_core::session::press);
      (void)object_server::register_interface(
          connection_.get(), path.c_str(), introspection::engine_info(),
          [made](GDBusMethodInvocation* invocation, const char* method, GVariant* parameters) {
            made->call(invocation, method, parameters);
          });
      (void)standard_interfaces::register_at(
          connection_.get(), path.c_str(),
          {.interfaces = {bus_names::kEngineInterface}, .engine = made, .document = {}});
      engines_.push_back(made);
    }
    // Lets serve go on and read connection_; work posted before the loop starts stays queued until
    // it runs.
    ready.set_value();
    g_main_loop_run(server_loop_);
    g_main_context_pop_thread_default(server_context_);
  });
  registered.wait();
  // Only the sender is filtered: the null arguments let in any interface, member and path, so one
  // subscription hears all the engines.
  subscription_ = g_dbus_connection_signal_subscribe(
      daemon_.get(), g_dbus_connection_get_unique_name(connection_.get()), nullptr, nullptr,
      nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_signal, &heard_, nullptr);
}

void EngineOnBus::TearDown() {
  if (server_loop_) {
    // Posted as work so that it runs inside the loop; a quit that came before g_main_loop_run
    // would be lost.
    on_server([this] { g_main_loop_quit(server_loop_); });
    server_.join();
    g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
    connection_ = {};
    engines_.clear();
    g_main_loop_unref(server_loop_);
    g_main_context_unref(server_context_);
  }
  if (subscription_) g_dbus_connection_signal_unsubscribe(daemon_.get(), subscription_);
  daemon_ = {};
  if (daemon_context_) {
    drain();
    g_main_context_pop_thread_default(daemon_context_);
    g_main_context_unref(daemon_context_);
  }
  SessionTest::TearDown();
}

// Queues the work on the serving thread's context and blocks until it has run. The job points into
// this stack frame, so the wait is what keeps those pointers valid. Called from the serving thread
// itself, it runs the work at once, since that thread owns the context.
void EngineOnBus::on_server(const std::function<void()>& work) {
  std::promise<void> done;
  auto finished = done.get_future();
  struct Job {
    const std::function<void()>* work;
    std::promise<void>* done;
  } job{&work, &done};
  g_main_context_invoke(
      server_context_,
      [](gpointer data) {
        auto* held = static_cast<Job*>(data);
        (*held->work)();
        held->done->set_value();
        return G_SOURCE_REMOVE;
      },
      &job);
  finished.wait();
}

// Keys go straight into the session, not over the bus: their effects come back in the reply, and
// nothing here sends them as signals. Empty letters give a default reply.
linux_core::executor::KeyReply EngineOnBus::type_on(int number, std::string_view letters) {
  linux_core::executor::KeyReply last;
  on_server([&] {
    engine::Engine& target = engine(number);
    linux_core::session::ContextSession& session = *target.session();
    for (char c : letters) {
      // The unsigned step keeps bytes from 0x80 up from becoming huge keysyms where char is
      // signed; 'a' gives 97.
      const auto keysym = static_cast<std::uint32_t>(static_cast<unsigned char>(c));
      last = session.key({keysym, 0, 0});
      session.key({keysym, 0, linux_platform::key_translation::kReleaseMask});
    }
  });
  return last;
}

bool EngineOnBus::composing(int number) {
  bool live = false;
  on_server([&] {
    live = linux_core::session::is_composing(
        *runtime_, linux_core::runtime::ContextToken{engine(number).token()});
  });
  return live;
}

// Does not wait: it dispatches what is ready and returns, so a caller needs a finished round trip
// first to be sure its signals are queued.
void EngineOnBus::drain() {
  while (g_main_context_iteration(daemon_context_, FALSE)) {
  }
}

std::vector<std::string> EngineOnBus::engine_call(int number, const char* method,
                                                  GVariant* parameters) {
  drain();
  heard_.clear();
  const auto reply = call(daemon_.get(), g_dbus_connection_get_unique_name(connection_.get()),
                          path_of(number).c_str(), bus_names::kEngineInterface, method, parameters);
  // Signals leave before the reply, so theirs are queued here by now.
  drain();
  std::vector<std::string> signals = std::move(heard_);
  heard_.clear();
  // The error line comes after any signals the failed call sent, so an empty result means a normal
  // answer without signals.
  if (!reply) signals.push_back("error " + reply.error().name);
  return signals;
}

std::vector<std::string> EngineOnBus::apply_on(int number,
                                               std::vector<linux_core::executor::Emit> effects) {
  drain();
  heard_.clear();
  on_server([&] {
    const engine::Emitter emitter(connection_.get(), path_of(number),
                                  g_dbus_connection_get_unique_name(daemon_.get()));
    engine::apply_reply(engine(number), emitter, effects);
  });
  // A round trip on the same connection behind the signals: once answered, they have arrived.
  (void)call(daemon_.get(), g_dbus_connection_get_unique_name(connection_.get()),
             path_of(number).c_str(), "org.freedesktop.DBus.Peer", "Ping");
  drain();
  return std::exchange(heard_, {});
}

bool EngineOnBus::write_content_type(int number, GVariant* value) {
  return call(daemon_.get(), g_dbus_connection_get_unique_name(connection_.get()),
              path_of(number).c_str(), bus_names::kPropertiesInterface, "Set",
              g_variant_new("(ssv)", bus_names::kEngineInterface, "ContentType", value))
      .has_value();
}

// Words are rejoined with single spaces and a shorter line keeps all its words; with two words,
// "Property about type" becomes "Property about".
std::vector<std::string> heads(const std::vector<std::string>& lines, int words) {
  std::vector<std::string> cut;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string word, head;
    for (int i = 0; i < words && in >> word; ++i) head += (i ? " " : "") + word;
    cut.push_back(head);
  }
  return cut;
}

}  // namespace hoana::linux_ibus::testing
