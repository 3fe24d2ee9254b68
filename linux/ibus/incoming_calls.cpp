/*
 * Helps connection filters pick out calls to this program's objects and answer them directly. The
 * reply functions drop the references they are given, so a caller must not use those messages
 * afterwards.
 */
#include "linux/ibus/incoming_calls.h"

#include <string_view>

#include "linux/ibus/bus_names.h"

namespace hoana::linux_ibus::incoming_calls {

// The returned path belongs to the message and is valid only as long as it. The factory path must
// match exactly, while an engine path needs only the prefix, so a match doesn't prove that an
// engine is served there.
const char* our_call_path(GDBusMessage* message, gboolean incoming) {
  if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
    return nullptr;
  const char* path = g_dbus_message_get_path(message);
  if (path == nullptr) return nullptr;
  const std::string_view name = path;
  return name == bus_names::kFactoryPath || name.starts_with(bus_names::kEnginePathPrefix)
             ? path
             : nullptr;
}

void send_reply(GDBusConnection* connection, GDBusMessage* call, GDBusMessage* reply) {
  if (!(g_dbus_message_get_flags(call) & G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED)) {
    g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                   nullptr);
  }
  g_object_unref(reply);
}

GDBusMessage* refuse(GDBusConnection* connection, GDBusMessage* call, const char* error,
                     const std::string& text) {
  // The error reply is built from the call, so the call can be dropped only after this. send_reply
  // drops the reply itself.
  send_reply(connection, call, g_dbus_message_new_method_error_literal(call, error, text.c_str()));
  g_object_unref(call);
  return nullptr;
}

}  // namespace hoana::linux_ibus::incoming_calls
