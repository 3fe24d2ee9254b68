// A GDBus connection on one end of a socket pair, taken as already past the handshake, so what
// GDBus writes arrives unread at the far end: for tests and benchmarks that look at the bytes
// or only want them written.
#pragma once

#include <gio/gio.h>
#include <sys/socket.h>

namespace hoana::linux_ibus::testing {

struct SocketConnection {
  // Null when the pair or the connection could not be made; the caller unrefs it.
  GDBusConnection* connection = nullptr;
  // The far end's descriptor, -1 without one; the caller closes it.
  int far = -1;
};

inline SocketConnection socket_connection() {
  SocketConnection made;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return made;
  made.far = fds[1];
  GSocket* socket = g_socket_new_from_fd(fds[0], nullptr);
  if (socket == nullptr) return made;
  GIOStream* stream = G_IO_STREAM(g_socket_connection_factory_create_connection(socket));
  g_object_unref(socket);
  made.connection = g_dbus_connection_new_sync(stream, nullptr, G_DBUS_CONNECTION_FLAGS_NONE,
                                               nullptr, nullptr, nullptr);
  g_object_unref(stream);
  return made;
}

}  // namespace hoana::linux_ibus::testing
