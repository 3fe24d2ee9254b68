// One engine object per input context, with its Service beside it at the same path.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "linux/core/engine_state.h"
#include "linux/ibus/glib_ref.h"
#include "linux/ibus/session_runtime.h"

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

class Engine {
 public:
  Engine(std::string path, std::shared_ptr<SessionRuntime> runtime, std::uint64_t token,
         std::shared_ptr<Registrations> registrations);

  const std::string& path() const { return path_; }
  std::uint64_t token() const { return token_; }

  // The engine interface: every member of its description, routed by name.
  void call(GDBusMethodInvocation* invocation, const char* method, GVariant* parameters);
  // A readable property's value, or nothing for a name that is not one.
  static std::optional<glib::Variant> property(const char* name);
  // Both readable properties.
  static glib::Variant all_properties();
  // Writes ContentType: false when `value` is not an `(uu)`, and the password flag stays.
  bool set_content_type(GVariant* value);

  linux_core::session::EngineState& state() { return state_; }
  bool destroyed() const { return registrations_->destroyed; }
  SessionRuntime& runtime() { return *runtime_; }

 private:
  std::string path_;
  std::shared_ptr<SessionRuntime> runtime_;
  std::uint64_t token_;
  std::shared_ptr<Registrations> registrations_;
  // This context's session; only the connection's dispatch thread touches it.
  linux_core::session::EngineState state_;
};

class Service {
 public:
  Service(std::string path, std::shared_ptr<SessionRuntime> runtime, std::uint64_t token,
          std::shared_ptr<Registrations> registrations);

  // Destroy: releases the context's composition, answers, and removes the path's interfaces on
  // a thread of its own.
  void call(GDBusMethodInvocation* invocation, const char* method, GVariant* parameters);

 private:
  std::string path_;
  std::shared_ptr<SessionRuntime> runtime_;
  std::uint64_t token_;
  std::shared_ptr<Registrations> registrations_;
};

// Removes the Engine interface at the path, then the Service, then the standard interfaces we
// serve there; a removal that fails is ignored.
void unregister_interfaces(GDBusConnection* connection, const Registrations& registrations);

// The answer for a call on an engine that Destroy has ended.
void answer_destroyed(GDBusMethodInvocation* invocation, const char* interface_name,
                      const std::string& path);

}  // namespace hoana::linux_ibus::engine
