/*
 * Bridges GDBus's C callbacks to std::function handlers. register_interface puts the handler on
 * the heap and gives GDBus the pointer, `call` runs it for each method call, and `drop` deletes it
 * when the registration ends. An exception from a handler becomes an error reply through
 * failure_text and `fail`.
 */
#include "linux/ibus/object_server.h"

#include <exception>

#include "linux/ibus/glib_ref.h"

namespace hoana::linux_ibus::object_server {

namespace {

void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  // GDBus is C: an exception must end here, as a failure reply, not unwind through it.
  try {
    (*static_cast<Handler*>(data))(invocation, method, parameters);
  } catch (...) {
    fail(invocation, failure_text());
  }
}

// With no property getter or setter here, GDBus sends Get and Set to `call` as well; the interface
// name is not passed on, so a handler sees only the member.
const GDBusInterfaceVTable kVtable = {call, nullptr, nullptr, {}};

void drop(gpointer data) { delete static_cast<Handler*>(data); }

}  // namespace

std::expected<guint, std::string> register_interface(GDBusConnection* connection, const char* path,
                                                     GDBusInterfaceInfo* info, Handler handler) {
  GError* raw = nullptr;
  auto* held = new Handler(std::move(handler));
  const guint id =
      g_dbus_connection_register_object(connection, path, info, &kVtable, held, drop, &raw);
  glib::Error error(raw);
  // A refused registration leaves the handler with us.
  if (id == 0) {
    delete held;
    return std::unexpected(glib::message_of(error.get()));
  }
  return id;
}

void fail(GDBusMethodInvocation* invocation, const std::string& text) {
  g_dbus_method_invocation_return_dbus_error(invocation, kFailedError, text.c_str());
}

std::string failure_text() {
  try {
    // Rethrows the exception being handled to learn its type; with none being handled, this would
    // end the program.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "internal error";
  }
}

void unknown_property(GDBusMethodInvocation* invocation, const char* name) {
  const std::string text = std::string("Unknown property '") + name + "'";
  g_dbus_method_invocation_return_dbus_error(
      invocation, "org.freedesktop.DBus.Error.UnknownProperty", text.c_str());
}

std::string unknown_method_text(const char* member) {
  return std::string("Unknown method '") + member + "'";
}

}  // namespace hoana::linux_ibus::object_server
