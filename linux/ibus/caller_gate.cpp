#include "linux/ibus/caller_gate.h"

#include <string_view>

#include "linux/ibus/bus_names.h"
#include "linux/ibus/incoming_calls.h"
#include "linux/ibus/introspection.h"
#include "linux/ibus/object_server.h"

namespace hoana::linux_ibus::caller_gate {

namespace {

// Answers `call` with an error and drops it; nothing is sent when no reply is wanted.
GDBusMessage* refuse(GDBusConnection* connection, GDBusMessage* call, const char* error,
                     const std::string& text) {
  incoming_calls::send_reply(connection, call,
                             g_dbus_message_new_method_error_literal(call, error, text.c_str()));
  g_object_unref(call);
  return nullptr;
}

// Runs on GDBus's worker thread for every message; reads only the immutable owner name.
GDBusMessage* filter(GDBusConnection* connection, GDBusMessage* message, gboolean incoming,
                     gpointer data) {
  const char* path = incoming_calls::our_call_path(message, incoming);
  if (path == nullptr) return message;
  const char* interface_name = g_dbus_message_get_interface(message);
  const std::string_view name = interface_name ? interface_name : "";
  if (name == bus_names::kIntrospectableInterface || name == bus_names::kPeerInterface)
    return message;
  if (!is_daemon(g_dbus_message_get_sender(message), *static_cast<const std::string*>(data))) {
    return refuse(connection, message, "org.freedesktop.DBus.Error.AccessDenied",
                  "only the IBus daemon may call " + std::string(path));
  }
  const char* member = g_dbus_message_get_member(message);
  GDBusInterfaceInfo* info = introspection::info_of(name);
  if (info != nullptr && member != nullptr &&
      g_dbus_interface_info_lookup_method(info, member) == nullptr) {
    return refuse(connection, message, "org.freedesktop.DBus.Error.UnknownMethod",
                  object_server::unknown_method_text(member));
  }
  return message;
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
  g_dbus_connection_add_filter(connection, filter, new std::string(std::move(daemon_owner)),
                               drop_owner);
}

}  // namespace hoana::linux_ibus::caller_gate
