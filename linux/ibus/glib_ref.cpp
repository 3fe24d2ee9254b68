/*
 * Turns GLib values into std::string copies and frees GLib's own buffers; a null value or error
 * gives an empty string.
 */
#include "linux/ibus/glib_ref.h"

namespace hoana::linux_ibus::glib {

std::string Variant::print() const {
  if (!value_) return {};
  gchar* text = g_variant_print(value_, TRUE);
  std::string printed(text);
  g_free(text);
  return printed;
}

std::string message_of(const GError* error) {
  if (error == nullptr) return {};
  // Stripping rewrites the message in place, so it is done on a copy and the caller's error keeps
  // its full text.
  GError* copy = g_error_copy(error);
  g_dbus_error_strip_remote_error(copy);
  std::string text = copy->message;
  g_error_free(copy);
  return text;
}

}  // namespace hoana::linux_ibus::glib
