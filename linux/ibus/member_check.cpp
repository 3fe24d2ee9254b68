/*
 * Answers a call with the unknown-method error when its interface has a description that lacks the
 * member, and otherwise hands the message back unchanged.
 */
#include "linux/ibus/member_check.h"

#include "linux/ibus/incoming_calls.h"
#include "linux/ibus/introspection.h"
#include "linux/ibus/object_server.h"

namespace hoana::linux_ibus::member_check {

GDBusMessage* answer_unknown_member(GDBusConnection* connection, GDBusMessage* message,
                                    std::string_view interface_name) {
  const char* member = g_dbus_message_get_member(message);
  GDBusInterfaceInfo* info = introspection::info_of(interface_name);
  // An interface without a description or a call without a member cannot be judged here, so both
  // pass through.
  if (info != nullptr && member != nullptr &&
      g_dbus_interface_info_lookup_method(info, member) == nullptr) {
    return incoming_calls::refuse(connection, message, object_server::kUnknownMethodError,
                                  object_server::unknown_method_text(member));
  }
  return message;
}

}  // namespace hoana::linux_ibus::member_check
