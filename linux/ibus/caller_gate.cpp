/*
 * Filters the connection's messages before GDBus dispatches them. Those that our_call_path gives
 * no path for pass on untouched, as do introspection and peer calls; the rest must come from the
 * daemon and then go through the member check. The owner name is copied once at installation and
 * not changed afterwards, so the worker thread reads it without a lock.
 */
#include "linux/ibus/caller_gate.h"

#include <string_view>

#include "linux/ibus/bus_names.h"
#include "linux/ibus/incoming_calls.h"
#include "linux/ibus/member_check.h"

namespace hoana::linux_ibus::caller_gate {

namespace {

// Runs on GDBus's worker thread for every message; reads only the immutable owner name.
GDBusMessage* filter(GDBusConnection* connection, GDBusMessage* message, gboolean incoming,
                     gpointer data) {
  const char* path = incoming_calls::our_call_path(message, incoming);
  if (path == nullptr) return message;
  const char* interface_name = g_dbus_message_get_interface(message);
  // A call may leave out its interface. The empty name matches neither open interface, so such a
  // call still faces the sender check.
  const std::string_view name = interface_name ? interface_name : "";
  if (name == bus_names::kIntrospectableInterface || name == bus_names::kPeerInterface)
    return message;
  if (!is_daemon(g_dbus_message_get_sender(message), *static_cast<const std::string*>(data))) {
    return incoming_calls::refuse(connection, message, "org.freedesktop.DBus.Error.AccessDenied",
                                  "only the IBus daemon may call " + std::string(path));
  }
  return member_check::answer_unknown_member(connection, message, name);
}

void drop_owner(gpointer data) { delete static_cast<std::string*>(data); }

}  // namespace

bool is_daemon(const char* sender, const std::string& daemon_owner) {
  if (sender == nullptr) return false;
  const std::string_view name = sender;
  // Clients can neither own these names nor send under them: the bus fills in the sender.
  return name == bus_names::kBusDriverName || name == bus_names::kDaemonName ||
         (!daemon_owner.empty() && name == daemon_owner);
}

void install(GDBusConnection* connection, std::string daemon_owner) {
  // The filter owns this heap copy; GDBus hands it to drop_owner once the filter is no longer
  // needed.
  g_dbus_connection_add_filter(connection, filter, new std::string(std::move(daemon_owner)),
                               drop_owner);
}

}  // namespace hoana::linux_ibus::caller_gate
