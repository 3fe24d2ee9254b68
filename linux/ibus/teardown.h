// The end of an engine path: what is registered there, and its removal once Destroy has run.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <memory>
#include <string>

namespace hoana::linux_ibus::engine {

// The registrations at one engine path, in the order they are removed, and whether Destroy
// has run: from then on the objects answer nothing but errors, whether or not the removal has
// landed yet.
struct Registrations {
  guint engine = 0;
  guint service = 0;
  guint properties = 0;
  guint introspectable = 0;
  // Read by the key lane on GDBus's worker thread.
  std::atomic<bool> destroyed = false;
};

// Removes the interfaces on a thread of its own, so that Destroy answers at once; without a
// thread the objects stay, and answer as destroyed.
void unregister_later(GDBusConnection* connection, std::shared_ptr<Registrations> registrations);

// Removes the Engine interface at the path, then the Service, then the standard interfaces we
// serve there; a removal that fails is ignored.
void unregister_interfaces(GDBusConnection* connection, const Registrations& registrations);

// The answer for a call on an engine that Destroy has ended.
void answer_destroyed(GDBusMethodInvocation* invocation, const char* interface_name,
                      const std::string& path);

}  // namespace hoana::linux_ibus::engine
