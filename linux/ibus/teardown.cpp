#include "linux/ibus/teardown.h"

#include <pthread.h>

#include <thread>

#include "linux/ibus/glib_ref.h"
#include "linux/ibus/object_server.h"

namespace hoana::linux_ibus::engine {

void unregister_later(GDBusConnection* connection, std::shared_ptr<Registrations> registrations) {
  glib::Object<GDBusConnection> held = glib::Object<GDBusConnection>::share(connection);
  try {
    std::thread([held, ids = std::move(registrations)] {
      // Linux keeps 15 bytes of a thread's name.
      pthread_setname_np(pthread_self(), "hoana-eng-destr");
      unregister_interfaces(held.get(), *ids);
    }).detach();
  } catch (...) {
    // Without a thread the objects stay; they answer as destroyed.
  }
}

void unregister_interfaces(GDBusConnection* connection, const Registrations& registrations) {
  for (guint id : {registrations.engine, registrations.service, registrations.properties,
                   registrations.introspectable}) {
    if (id != 0) (void)g_dbus_connection_unregister_object(connection, id);
  }
}

void answer_destroyed(GDBusMethodInvocation* invocation, const char* interface_name,
                      const std::string& path) {
  // What GDBus itself answers once the removal has landed.
  const std::string text =
      std::string("No such interface “") + interface_name + "” on object at path " + path;
  g_dbus_method_invocation_return_dbus_error(invocation, object_server::kUnknownMethodError,
                                             text.c_str());
}

}  // namespace hoana::linux_ibus::engine
