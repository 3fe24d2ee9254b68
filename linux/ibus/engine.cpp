/*
 * Binds one input context's path and token to its session and answers the engine interface for it.
 * A call is checked against the shared destroyed flag, then offered to the routes by name, and a
 * method no route takes gets an unknown-method error. The session is made once, in the
 * constructor, and only if the runtime has a core at that time; without it, capabilities and
 * content type are accepted and have no effect.
 */
#include "linux/ibus/engine.h"

#include <string_view>

#include "linux/ibus/bus_names.h"
#include "linux/ibus/engine_routes.h"
#include "linux/ibus/object_server.h"

namespace hoana::linux_ibus::engine {

Engine::Engine(std::string path, std::shared_ptr<SessionRuntime> runtime, std::uint64_t token,
               std::shared_ptr<Registrations> registrations, KeyRoad road)
    : path_(std::move(path)),
      runtime_(std::move(runtime)),
      token_(token),
      registrations_(std::move(registrations)),
      key_road_(road) {
  if (linux_core::runtime::Runtime* core = runtime_->core())
    session_.emplace(*core, desktop_core::composing::coordinator::ContextToken{token_});
}

linux_core::session::ContextSession* Engine::session() {
  if (!session_ || runtime_->core() == nullptr) return nullptr;
  return &*session_;
}

void Engine::set_capabilities(std::uint32_t capabilities) {
  if (session_) session_->set_capabilities(capabilities);
}

void Engine::call(GDBusMethodInvocation* invocation, const char* method, GVariant* parameters) {
  // This check comes before routing, so a call that arrives after teardown is answered without
  // touching the session.
  if (registrations_->destroyed)
    return answer_destroyed(invocation, bus_names::kEngineInterface, path_);
  // A true result means the route has dealt with the invocation. It must be answered exactly once,
  // so nothing may follow here.
  if (routes::route(*this, invocation, method, parameters)) return;
  g_dbus_method_invocation_return_dbus_error(invocation, object_server::kUnknownMethodError,
                                             object_server::unknown_method_text(method).c_str());
}

std::optional<glib::Variant> Engine::property(const char* name) {
  const std::string_view wanted = name;
  // Plain booleans: a one-field structure makes ibus-daemon complain at every engine it makes.
  if (wanted == "ActiveSurroundingText" || wanted == "FocusId")
    return glib::Variant(g_variant_new_boolean(FALSE));
  return std::nullopt;
}

glib::Variant Engine::all_properties() {
  GVariantBuilder all;
  g_variant_builder_init(&all, G_VARIANT_TYPE("a{sv}"));
  // These values repeat those in property, and a change to one must be made in both.
  g_variant_builder_add(&all, "{sv}", "FocusId", g_variant_new_boolean(FALSE));
  g_variant_builder_add(&all, "{sv}", "ActiveSurroundingText", g_variant_new_boolean(FALSE));
  return glib::Variant(g_variant_builder_end(&all));
}

// The type is checked first because g_variant_get needs a format that matches the value. Clearing
// the lowest bit of the purpose lets one comparison cover two values: 8 and 9 both become 8, while
// 10 stays 10.
bool Engine::set_content_type(GVariant* value) {
  if (!g_variant_is_of_type(value, G_VARIANT_TYPE("(uu)"))) return false;
  guint32 purpose = 0;
  guint32 hints = 0;
  g_variant_get(value, "(uu)", &purpose, &hints);
  // IBus's password (8) and PIN (9) purposes; the hints say nothing we use.
  if (session_) session_->set_password_field((purpose & ~1u) == 8);
  return true;
}

}  // namespace hoana::linux_ibus::engine
