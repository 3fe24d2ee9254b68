/*
 * Serves one engine on a private D-Bus connection over a socket pair, so a test can call it from
 * the other end and read what it sends. serve() writes the settings, builds the runtime and starts
 * a thread that owns the server end and runs its main loop, while the test thread keeps the client
 * end. Calls go out through the client connection, and a filter on it turns incoming signals,
 * returns and errors into lines of heard_. Work on the engine itself goes to the serving thread
 * through on_engine(). serve() comes before any call, and TearDown() ends the composition while
 * the loop still runs.
 */
#include "linux/ibus/tests/peer_fixture.h"

#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <sstream>

#include "linux/core/context_session.h"
#include "linux/ibus/bus_names.h"
#include "linux/ibus/introspection.h"
#include "linux/ibus/object_server.h"
#include "linux/ibus/standard_interfaces.h"
#include "linux/ibus/tests/signal_text.h"

namespace hoana::linux_ibus::testing {

namespace fs = std::filesystem;

namespace {

// On success the GSocket owns the descriptor and the stream holds its own reference to the socket,
// so the local one is dropped. The caller owns the stream.
GIOStream* stream_of(int fd) {
  GSocket* socket = g_socket_new_from_fd(fd, nullptr);
  if (socket == nullptr) return nullptr;
  GSocketConnection* stream = g_socket_connection_factory_create_connection(socket);
  g_object_unref(socket);
  return G_IO_STREAM(stream);
}

}  // namespace

void EnginePeerTest::SetUp() {
  // The process id and test name keep parallel processes and the tests within one process in
  // separate directories.
  root_ =
      fs::temp_directory_path() / ("hoana-ibus-peer-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(root_);
  fs::create_directories(root_ / "config");
}

void EnginePeerTest::serve(const std::string& values, bool lane) {
  // The values text is pasted in as it is, so it must be valid JSON itself. The temporary stream
  // closes at the end of this statement, before the runtime reads the directory.
  std::ofstream(root_ / "config" / "settings.json")
      << "{\"revision\": 1, \"values\": " << values << "}";
  runtime_ = linux_core::runtime::Runtime::from_directories(
      linux_platform::paths::UserDirectories{root_ / "config", root_ / "data"},
      fs::path(SOWLAN_BINARY_DIR) / "dictionaries");

  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  GIOStream* server_stream = stream_of(fds[0]);
  GIOStream* client_stream = stream_of(fds[1]);
  ASSERT_TRUE(server_stream && client_stream);

  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  std::promise<void> ready;
  auto registered = ready.get_future();
  // Both ends authenticate synchronously, each blocking until the other answers, so a single
  // thread making both connections would hang.
  thread_ = std::thread([&, server_stream] {
    // Calls are dispatched on the context that is current where the objects are registered.
    g_main_context_push_thread_default(context_);
    gchar* guid = g_dbus_generate_guid();
    // Message processing is delayed until the objects are registered; otherwise a call arriving
    // right after the handshake would find nothing at the path.
    server_ = glib::Object<GDBusConnection>::adopt(g_dbus_connection_new_sync(
        server_stream, guid,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_SERVER |
                                          G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_ALLOW_ANONYMOUS |
                                          G_DBUS_CONNECTION_FLAGS_DELAY_MESSAGE_PROCESSING),
        nullptr, nullptr, nullptr));
    g_free(guid);
    g_object_unref(server_stream);
    // The engine is handed this record before any id exists; the ids are filled in as each
    // registration returns and are read again to unregister.
    auto registrations = std::make_shared<engine::Registrations>();
    if (server_) {
      engine_ = std::make_shared<engine::Engine>(
          kPath, engine::adapt(runtime_), runtime_->take_token().value, registrations, key_road_);
      // The handler holds a share of the engine, which keeps it alive for as long as the interface
      // is registered.
      auto id = object_server::register_interface(
          server_.get(), kPath, introspection::engine_info(),
          [served = engine_](GDBusMethodInvocation* invocation, const char* method,
                             GVariant* parameters) {
            served->call(invocation, method, parameters);
          });
      registrations->engine = id.value_or(0);
      if (auto ids = standard_interfaces::register_at(
              server_.get(), kPath,
              {.interfaces = {bus_names::kEngineInterface}, .engine = engine_, .document = {}})) {
        registrations->properties = ids->properties;
        registrations->introspectable = ids->introspectable;
      }
      if (lane) {
        lane_ = key_lane::KeyLane::install(server_.get());
        lane_->add(kPath, engine_);
      }
      g_dbus_connection_start_message_processing(server_.get());
    }
    // Set even when the server could not be made, or serve() would wait forever instead of failing
    // its assertion.
    ready.set_value();
    if (server_) {
      g_main_loop_run(loop_);
      // The handlers are freed when their objects go; a connection left registered keeps them.
      engine::unregister_interfaces(server_.get(), *registrations);
      // Runs what unregistering queued on this context, without blocking once nothing is pending.
      while (g_main_context_iteration(context_, FALSE)) {
      }
    }
    g_main_context_pop_thread_default(context_);
  });
  client_ = glib::Object<GDBusConnection>::adopt(g_dbus_connection_new_sync(
      client_stream, nullptr, G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT, nullptr, nullptr,
      nullptr));
  g_object_unref(client_stream);
  // After this wait server_ and engine_ are set, so the test thread can read them.
  registered.wait();
  ASSERT_TRUE(client_ && server_);
  // GDBus runs filters on its own worker thread, which is why heard_ needs a lock.
  filter_ = g_dbus_connection_add_filter(client_.get(), &EnginePeerTest::filter, this, nullptr);
}

void EnginePeerTest::TearDown() {
  if (lane_) lane_->close();
  // The engine's composition is process-wide: a live one would carry into the next test.
  if (engine_) {
    // Needs the serving loop: once it has quit, nothing would run the job and on_engine() would
    // wait forever.
    on_engine([this](engine::Engine& engine) {
      (void)engine.session()->end();
      engine.runtime().release(engine.token());
    });
  }
  if (client_) {
    // The filter holds a bare pointer to this fixture, so it comes off before the members go.
    g_dbus_connection_remove_filter(client_.get(), filter_);
    g_dbus_connection_close_sync(client_.get(), nullptr, nullptr);
  }
  if (loop_) {
    // The thread uses both the loop and its context, so they are released only after the join.
    quit_loop(context_, loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }
  client_ = {};
  server_ = {};
  lane_.reset();
  engine_.reset();
  runtime_.reset();
  std::error_code error;
  // With an error code, a failed removal does not throw out of the teardown.
  fs::remove_all(root_, error);
}

// Returning the message passes it on; returning null would drop it, and a caller waiting for that
// reply would not get it.
GDBusMessage* EnginePeerTest::filter(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                     gpointer self) {
  if (!incoming) return message;
  std::string line;
  GVariant* body = g_dbus_message_get_body(message);
  switch (g_dbus_message_get_message_type(message)) {
    case G_DBUS_MESSAGE_TYPE_SIGNAL:
      line = describe(g_dbus_message_get_member(message), body);
      break;
    case G_DBUS_MESSAGE_TYPE_METHOD_RETURN: {
      // A reply without a body is written like an empty tuple. A handled key reads "Reply
      // (true,)", since GVariant prints a one-element tuple with a comma.
      gchar* printed = body ? g_variant_print(body, FALSE) : g_strdup("()");
      line = std::string("Reply ") + printed;
      g_free(printed);
      break;
    }
    case G_DBUS_MESSAGE_TYPE_ERROR:
      line = std::string("Error ") + g_dbus_message_get_error_name(message);
      break;
    default:
      return message;
  }
  auto* test = static_cast<EnginePeerTest*>(self);
  std::lock_guard hold(test->heard_lock_);
  test->heard_.push_back(std::move(line));
  return message;
}

CallResult EnginePeerTest::call(const char* method, GVariant* parameters) {
  // The bus name is null because a peer-to-peer connection has no bus to give out names.
  return testing::call(client_.get(), nullptr, kPath, bus_names::kEngineInterface, method,
                       parameters);
}

CallResult EnginePeerTest::set_content_type(std::uint32_t purpose, std::uint32_t hints) {
  return testing::call(client_.get(), nullptr, kPath, "org.freedesktop.DBus.Properties", "Set",
                       g_variant_new("(ssv)", bus_names::kEngineInterface, "ContentType",
                                     g_variant_new("(uu)", purpose, hints)));
}

bool EnginePeerTest::press(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state) {
  const auto reply = call("ProcessKeyEvent", g_variant_new("(uuu)", keyval, keycode, state));
  if (!reply) return false;
  // g_variant_get writes a whole gboolean, which is an int, so a C++ bool would be too small here.
  gboolean handled = FALSE;
  g_variant_get(reply->get(), "(b)", &handled);
  return handled != FALSE;
}

void EnginePeerTest::type(std::string_view letters) {
  for (char c : letters) {
    // Goes byte by byte, so it suits single-byte characters. The cast stops sign extension where
    // char is signed: byte 0xE2 gives 226, not 4294967266.
    press(static_cast<unsigned char>(c));
    press(static_cast<unsigned char>(c), 0, 1u << 30);
  }
}

std::vector<std::string> EnginePeerTest::take_heard() {
  std::lock_guard hold(heard_lock_);
  return std::exchange(heard_, {});
}

// Job can live on this stack because the function does not return until the work is done. Under
// hold_serving_thread() it waits until the hold is released.
void EnginePeerTest::on_engine(const std::function<void(engine::Engine&)>& work) {
  std::promise<void> done;
  auto finished = done.get_future();
  struct Job {
    const std::function<void(engine::Engine&)>* work;
    engine::Engine* engine;
    std::promise<void>* done;
  } job{&work, engine_.get(), &done};
  g_main_context_invoke(
      context_,
      [](gpointer data) {
        auto* queued = static_cast<Job*>(data);
        (*queued->work)(*queued->engine);
        queued->done->set_value();
        return G_SOURCE_REMOVE;
      },
      &job);
  finished.wait();
}

std::function<void()> EnginePeerTest::hold_serving_thread() {
  struct Hold {
    std::promise<void> holding;
    std::promise<void> resume;
  };
  // Shared between the queued callback and the returned function, as either may finish with it
  // last.
  auto hold = std::make_shared<Hold>();
  auto holding = hold->holding.get_future();
  g_main_context_invoke_full(
      context_, G_PRIORITY_DEFAULT,
      [](gpointer data) {
        auto& held = **static_cast<std::shared_ptr<Hold>*>(data);
        auto resumed = held.resume.get_future();
        held.holding.set_value();
        resumed.wait();
        return G_SOURCE_REMOVE;
      },
      new std::shared_ptr<Hold>(hold),
      [](gpointer data) { delete static_cast<std::shared_ptr<Hold>*>(data); });
  // Returns only once the serving thread is inside the callback, so a call made afterwards cannot
  // slip in ahead of the hold.
  holding.wait();
  // Call it exactly once: a second set_value() throws, and without the first the serving thread
  // never resumes and TearDown() hangs in join().
  return [hold] { hold->resume.set_value(); };
}

// A file that cannot be opened gives an empty string.
std::string EnginePeerTest::settings_text() const {
  std::ifstream in(root_ / "config" / "settings.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace hoana::linux_ibus::testing
