#include "linux/ibus/engine.h"

#include <pthread.h>

#include <array>
#include <string_view>
#include <thread>

#include "linux/ibus/bus_names.h"
#include "linux/ibus/focus_methods.h"
#include "linux/ibus/key_methods.h"
#include "linux/ibus/object_server.h"

namespace hoana::linux_ibus::engine {

namespace {

using Body = void (*)(Engine&, GDBusMethodInvocation*, GVariant*);

void answer_empty(Engine&, GDBusMethodInvocation* invocation, GVariant*) {
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

void set_capabilities(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters) {
  guint32 capabilities = 0;
  g_variant_get(parameters, "(u)", &capabilities);
  engine.state().capabilities = capabilities;
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

struct Route {
  std::string_view member;
  Body body;
};

// Every member of the interface's description; GDBus has checked the arguments' types.
constexpr std::array<Route, 23> kRoutes = {{
    {"ProcessKeyEvent", process_key_event},
    {"SetCursorLocation", answer_empty},
    {"ProcessHandWritingEvent", answer_empty},
    {"CancelHandWriting", answer_empty},
    {"SetCapabilities", set_capabilities},
    {"PropertyActivate", property_activate},
    {"PropertyShow", answer_empty},
    {"PropertyHide", answer_empty},
    {"CandidateClicked", candidate_clicked},
    {"FocusIn", methods::register_menu},
    {"FocusInId", answer_empty},
    {"FocusOut", methods::end_session},
    {"FocusOutId", methods::end_session},
    {"Reset", methods::end_session},
    {"Enable", methods::register_menu},
    {"Disable", methods::end_session},
    {"PageUp", methods::page_up},
    {"PageDown", methods::page_down},
    {"CursorUp", methods::cursor_up},
    {"CursorDown", methods::cursor_down},
    {"SetSurroundingText", answer_empty},
    {"PanelExtensionReceived", answer_empty},
    {"PanelExtensionRegisterKeys", answer_empty},
}};

void set_thread_name() {
  // Linux keeps 15 bytes of a thread's name.
  pthread_setname_np(pthread_self(), "hoana-eng-destr");
}

}  // namespace

Engine::Engine(std::string path, std::shared_ptr<SessionRuntime> runtime, std::uint64_t token,
               std::shared_ptr<Registrations> registrations)
    : path_(std::move(path)),
      runtime_(std::move(runtime)),
      token_(token),
      registrations_(std::move(registrations)) {}

void Engine::call(GDBusMethodInvocation* invocation, const char* method, GVariant* parameters) {
  if (registrations_->destroyed)
    return answer_destroyed(invocation, bus_names::kEngineInterface, path_);
  const std::string_view member = method;
  for (const Route& route : kRoutes) {
    if (route.member == member) return route.body(*this, invocation, parameters);
  }
  g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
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
  g_variant_builder_add(&all, "{sv}", "FocusId", g_variant_new_boolean(FALSE));
  g_variant_builder_add(&all, "{sv}", "ActiveSurroundingText", g_variant_new_boolean(FALSE));
  return glib::Variant(g_variant_builder_end(&all));
}

bool Engine::set_content_type(GVariant* value) {
  if (!g_variant_is_of_type(value, G_VARIANT_TYPE("(uu)"))) return false;
  guint32 purpose = 0;
  guint32 hints = 0;
  g_variant_get(value, "(uu)", &purpose, &hints);
  // IBus's password (8) and PIN (9) purposes; the hints say nothing we use.
  state_.password_field = (purpose & ~1u) == 8;
  return true;
}

Service::Service(std::string path, std::shared_ptr<SessionRuntime> runtime, std::uint64_t token,
                 std::shared_ptr<Registrations> registrations)
    : path_(std::move(path)),
      runtime_(std::move(runtime)),
      token_(token),
      registrations_(std::move(registrations)) {}

void Service::call(GDBusMethodInvocation* invocation, const char*, GVariant*) {
  // Destroy is the only member; GDBus refused it already if it carried arguments.
  if (registrations_->destroyed)
    return answer_destroyed(invocation, bus_names::kServiceInterface, path_);
  registrations_->destroyed = true;
  try {
    runtime_->release(token_);
  } catch (...) {
    // The composition is given up either way; Destroy itself never fails.
  }
  glib::Object<GDBusConnection> connection =
      glib::Object<GDBusConnection>::share(g_dbus_method_invocation_get_connection(invocation));
  try {
    std::thread([connection, ids = registrations_] {
      set_thread_name();
      unregister_interfaces(connection.get(), *ids);
    }).detach();
  } catch (...) {
    // Without a thread the objects stay; they answer as destroyed.
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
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
  g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                             text.c_str());
}

}  // namespace hoana::linux_ibus::engine
