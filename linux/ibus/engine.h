// One engine object per input context, with its Service (service.h) beside it at the same
// path.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "linux/core/context_session.h"
#include "linux/core/emit.h"
#include "linux/ibus/glib_ref.h"
#include "linux/ibus/reuse.h"
#include "linux/ibus/session_runtime.h"
#include "linux/ibus/teardown.h"

namespace hoana::linux_ibus::engine {

// The session's key operation as an engine takes it: `linux_core::session::press` where the
// program is assembled, another where a test watches or breaks it.
using KeyRoad = linux_core::executor::KeyReply (*)(linux_core::session::ContextSession& session,
                                                   const linux_core::session::RawKey& key);

class Engine {
 public:
  Engine(std::string path, std::shared_ptr<SessionRuntime> runtime, std::uint64_t token,
         std::shared_ptr<Registrations> registrations, KeyRoad road);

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
  void set_capabilities(std::uint32_t capabilities);

  // The context's session, or none on a stand-in runtime without a session layer. The runtime
  // is asked at every call, so a fault inside the shared core fails that call alone.
  linux_core::session::ContextSession* session();
  bool destroyed() const { return registrations_->destroyed; }
  SessionRuntime& runtime() { return *runtime_; }
  KeyRoad key_road() const { return key_road_; }
  // What this engine's signals reuse from one call to the next.
  reuse::KeptValues& kept() { return kept_; }

 private:
  std::string path_;
  std::shared_ptr<SessionRuntime> runtime_;
  std::uint64_t token_;
  std::shared_ptr<Registrations> registrations_;
  KeyRoad key_road_;
  // This context's session; one call at a time touches it (the key lane keeps them in turn).
  std::optional<linux_core::session::ContextSession> session_;
  reuse::KeptValues kept_;
};

}  // namespace hoana::linux_ibus::engine
