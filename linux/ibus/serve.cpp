#include "linux/ibus/serve.h"

#include <glib-unix.h>

#include <csignal>

#include "linux/core/context_session.h"
#include "linux/ibus/bus_names.h"
#include "linux/ibus/caller_gate.h"
#include "linux/ibus/factory.h"

namespace hoana::linux_ibus::main {

namespace {

constexpr guint32 kAllowReplacement = 1, kReplaceExisting = 2, kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1, kAlreadyOwner = 4;

std::expected<glib::Variant, std::string> call_bus(GDBusConnection* connection, const char* method,
                                                   GVariant* parameters, const char* reply_type) {
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
      parameters, G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw);
  glib::Error error(raw);
  if (reply == nullptr) return std::unexpected(glib::message_of(error.get()));
  glib::Variant held(reply);
  g_variant_unref(reply);
  return held;
}

// Who owns the daemon's name now; empty when nobody does (ibus-daemon calls as the bus).
std::string daemon_owner(GDBusConnection* connection) {
  const std::string name(bus_names::kDaemonName);
  auto reply = call_bus(connection, "GetNameOwner", g_variant_new("(s)", name.c_str()), "(s)");
  if (!reply) return {};
  const gchar* owner = nullptr;
  g_variant_get(reply->get(), "(&s)", &owner);
  return owner;
}

gboolean quit(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_CONTINUE;
}

void on_closed(GDBusConnection*, gboolean, GError*, gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

}  // namespace

std::expected<Started, std::string> start(const std::string& address,
                                          std::shared_ptr<engine::SessionRuntime> runtime) {
  GError* raw = nullptr;
  auto connection = glib::Object<GDBusConnection>::adopt(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw));
  glib::Error error(raw);
  if (!connection) return std::unexpected(glib::message_of(error.get()));
  g_dbus_connection_set_exit_on_close(connection.get(), FALSE);

  caller_gate::install(connection.get(), daemon_owner(connection.get()));
  auto lane = key_lane::KeyLane::install(connection.get());
  auto factory =
      std::make_shared<factory::Factory>(std::move(runtime), &linux_core::session::press, lane);
  if (auto served = factory::register_factory(connection.get(), factory); !served)
    return std::unexpected(served.error());

  const std::string name(bus_names::kWellKnownName);
  auto reply = call_bus(
      connection.get(), "RequestName",
      g_variant_new("(su)", name.c_str(), kAllowReplacement | kReplaceExisting | kDoNotQueue),
      "(u)");
  if (!reply) return std::unexpected(reply.error());
  guint32 outcome = 0;
  g_variant_get(reply->get(), "(u)", &outcome);
  if (outcome != kPrimaryOwner && outcome != kAlreadyOwner)
    return std::unexpected(std::string("name already taken on the bus"));
  return Started{std::move(connection), std::move(lane)};
}

std::expected<void, std::string> serve(const std::string& address,
                                       std::shared_ptr<engine::SessionRuntime> runtime) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // ibus-daemon ends engines by SIGTERM on restart and exit: end as if the bus had gone, so
  // that queued learning writes reach their files. Taken before the name is, so that a signal
  // that comes as soon as the daemon sees us is handled too.
  guint sources[3];
  int index = 0;
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    sources[index++] = g_unix_signal_add(signal, quit, loop);
  auto started = start(address, runtime);
  if (started) {
    GDBusConnection* connection = started->connection.get();
    const gulong closed = g_signal_connect(connection, "closed", G_CALLBACK(on_closed), loop);
    if (!g_dbus_connection_is_closed(connection)) g_main_loop_run(loop);
    g_signal_handler_disconnect(connection, closed);
    // A key still running on GDBus's thread must not meet the runtime's end.
    started->lane->close();
  }
  for (guint source : sources) g_source_remove(source);
  g_main_loop_unref(loop);
  if (!started) return std::unexpected(started.error());
  try {
    runtime->drain();
  } catch (...) {
    // Ending anyway: nothing more can be saved.
  }
  return {};
}

}  // namespace hoana::linux_ibus::main
