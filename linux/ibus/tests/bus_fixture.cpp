/*
 * Gives the tests a real D-Bus bus of their own and something to talk to on it. A bus daemon is
 * started from a written configuration, and clients connect to the address it prints; when it
 * cannot be started, the reason is kept and ProgramOnBus skips its tests. The engine then runs
 * either as a child process or on a thread of the test program, and tests reach it through
 * blocking calls that give up after two seconds.
 */
#include "linux/ibus/tests/bus_fixture.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>

#include "linux/core/context_session.h"
#include "linux/ibus/caller_gate.h"
#include "linux/ibus/factory.h"

namespace hoana::linux_ibus::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string unique_tag() {
  static int counter = 0;
  return std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

CallResult call(GDBusConnection* connection, const char* destination, const char* path,
                const char* interface_name, const char* method, GVariant* parameters) {
  GError* raw = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(connection, destination, path, interface_name, method, parameters,
                                  nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &raw);
  glib::Error error(raw);
  if (reply == nullptr) {
    // Null when the failure did not come over the bus as a D-Bus error, as when the two seconds
    // run out here; the name is then left empty.
    gchar* name = g_dbus_error_get_remote_error(error.get());
    CallError failure{name ? name : "", glib::message_of(error.get())};
    g_free(name);
    return std::unexpected(failure);
  }
  Variant held(reply);
  g_variant_unref(reply);
  return held;
}

PrivateBus::PrivateBus() {
  if (::access("/usr/bin/dbus-daemon", X_OK) != 0) {
    missing_ = "no /usr/bin/dbus-daemon";
    return;
  }
  dir_ = fs::temp_directory_path() / ("ibus-bus-" + unique_tag());
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  std::ofstream(dir_ / "bus.conf")
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n  <type>session</type>\n"
         "  <listen>unix:path="
      << (dir_ / "bus").string()
      << "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
         "  </policy>\n</busconfig>\n";
  // Without forking, the daemon stays the process that Background started. Descriptor 1 is its
  // standard output, from which read_line takes the address.
  daemon_ = std::make_unique<Background>(
      std::vector<std::string>{"/usr/bin/dbus-daemon", "--nofork", "--print-address=1",
                               "--config-file=" + (dir_ / "bus.conf").string()},
      std::vector<std::string>{"PATH=/usr/bin:/bin"}, (dir_ / "bus.log").string());
  const auto line = daemon_->read_line(kPatience);
  if (!line || line->empty()) {
    missing_ = "dbus-daemon did not start";
    return;
  }
  address_ = *line;
}

PrivateBus::~PrivateBus() {
  // The daemon's handle goes before the directory, which holds its socket and log. dir_ is empty
  // if the constructor stopped before making one.
  daemon_.reset();
  if (!dir_.empty()) fs::remove_all(dir_);
}

// Each call opens a new connection with its own unique name, so one test can act as several
// clients. A failure gives an empty object, which callers have to check for.
Object<GDBusConnection> PrivateBus::connect() const {
  return Object<GDBusConnection>::adopt(g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr));
}

void PrivateBus::stop() {
  if (daemon_) (void)daemon_->stop(SIGTERM, 2s);
}

std::string introspect(GDBusConnection* connection, const char* destination, const char* path) {
  const auto reply =
      call(connection, destination, path, "org.freedesktop.DBus.Introspectable", "Introspect");
  if (!reply) return {};
  const gchar* xml = nullptr;
  g_variant_get(reply->get(), "(&s)", &xml);
  return xml;
}

bool request_name(GDBusConnection* connection, const char* name, guint32 flags) {
  return call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
              "RequestName", g_variant_new("(su)", name, flags))
      .has_value();
}

void ProgramOnBus::SetUp() {
  if (!bus_.missing().empty()) GTEST_SKIP() << bus_.missing();
  daemon_ = bus_.connect();
  ASSERT_TRUE(daemon_);
  // The program looks up the owner of the daemon's name once, at start-up, to decide whose calls
  // to accept, so the name must be held before the program is launched.
  ASSERT_TRUE(request_name(daemon_.get(), "org.freedesktop.IBus", 4u));
  program_ = std::make_unique<EngineProgram>(bus_, "program");
  // The program takes its name after its factory is registered, so an owner here means that calls
  // can be answered.
  ASSERT_TRUE(wait_for_owner(daemon_.get(), kSowlan)) << program_->err();
}

std::string owner_of(GDBusConnection* connection, const char* name) {
  auto reply = call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                    "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", name));
  if (!reply) return {};
  const gchar* owner = nullptr;
  g_variant_get(reply->get(), "(&s)", &owner);
  return owner;
}

// Polls every 5 ms until kPatience is over. not_this helps when one owner replaces another: with
// :1.5 given, the wait goes on while :1.5 holds the name and ends once :1.9 does. If it is empty,
// any owner will do.
bool wait_for_owner(GDBusConnection* connection, const char* name, const std::string& not_this) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string owner = owner_of(connection, name);
    if (!owner.empty() && owner != not_this) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

EngineProgram::EngineProgram(const PrivateBus& bus, const std::string& tag)
    : root_(bus.dir() / tag) {
  fs::create_directories(root_ / "home");
  process_ = std::make_unique<Background>(
      std::vector<std::string>{SOWLAN_ENGINE_PROGRAM, "--ibus"},
      std::vector<std::string>{"IBUS_ADDRESS=" + bus.address(), "HOME=" + (root_ / "home").string(),
                               "XDG_CONFIG_HOME=" + (root_ / "config").string(),
                               "XDG_DATA_HOME=" + (root_ / "data").string(),
                               "SOWLAN_DATA_DIR=" + (root_ / "share").string()},
      (root_ / "err.log").string());
}

std::string EngineProgram::err() const {
  std::ifstream in(root_ / "err.log");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The quit is queued on the loop's own context rather than called from here: a direct quit that
// came before g_main_loop_run would be lost, since run marks the loop as running again.
void quit_loop(GMainContext* context, GMainLoop* loop) {
  g_main_context_invoke(
      context,
      [](gpointer running) {
        g_main_loop_quit(static_cast<GMainLoop*>(running));
        return G_SOURCE_REMOVE;
      },
      loop);
}

InProcessServer::InProcessServer(const PrivateBus& bus,
                                 std::shared_ptr<engine::SessionRuntime> runtime,
                                 std::string daemon_owner) {
  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  std::promise<void> ready;
  auto registered = ready.get_future();
  // bus and daemon_owner are borrowed, which holds because the constructor waits on registered;
  // after ready is set the thread may use members only.
  thread_ = std::thread([&, runtime] {
    // Calls are dispatched on the context that is current where the objects are registered.
    g_main_context_push_thread_default(context_);
    connection_ = bus.connect();
    if (connection_) {
      unique_name_ = g_dbus_connection_get_unique_name(connection_.get());
      caller_gate::install(connection_.get(), daemon_owner);
      (void)factory::register_factory(connection_.get(), std::make_shared<factory::Factory>(
                                                             runtime, &linux_core::session::press));
    }
    // Set even if the connection failed, or the constructor would wait for ever.
    ready.set_value();
    if (connection_) g_main_loop_run(loop_);
    g_main_context_pop_thread_default(context_);
  });
  registered.wait();
}

InProcessServer::~InProcessServer() {
  quit_loop(context_, loop_);
  // The thread must be gone before the connection, loop and context are released, as it uses all
  // three.
  thread_.join();
  if (connection_) g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
  connection_ = {};
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

}  // namespace hoana::linux_ibus::testing
