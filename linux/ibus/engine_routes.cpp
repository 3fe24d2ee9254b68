/*
 * Maps each D-Bus method name of the engine interface to a function that does the work and sends
 * the reply. route() scans a fixed table and hands the engine, the invocation and the arguments to
 * the matching body. Methods the engine has no use for share one body that only acknowledges them,
 * so callers still get their reply.
 */
#include "linux/ibus/engine_routes.h"

#include <array>
#include <string_view>

#include "linux/ibus/focus_methods.h"
#include "linux/ibus/key_methods.h"

namespace hoana::linux_ibus::engine::routes {

namespace {

using Body = void (*)(Engine&, GDBusMethodInvocation*, GVariant*);

// A null value stands for an empty reply, which fits methods without a result. ProcessKeyEvent
// declares a boolean result and so needs a body of its own.
void answer_empty(Engine&, GDBusMethodInvocation* invocation, GVariant*) {
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// The "(u)" format has to match the one unsigned argument declared for SetCapabilities. The engine
// takes the new value before the reply goes out.
void set_capabilities(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters) {
  guint32 capabilities = 0;
  g_variant_get(parameters, "(u)", &capabilities);
  engine.set_capabilities(capabilities);
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// The array's size is written out by hand: an extra row fails to compile, but a removed row with
// the old count leaves an entry with a null body.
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

}  // namespace

// Returning true means a body has taken over the invocation and the caller must not answer it
// again. After false the invocation is still unanswered and the reply is the caller's to send.
bool route(Engine& engine, GDBusMethodInvocation* invocation, const char* method,
           GVariant* parameters) {
  const std::string_view member = method;
  for (const Route& route : kRoutes) {
    if (route.member == member) {
      route.body(engine, invocation, parameters);
      return true;
    }
  }
  return false;
}

}  // namespace hoana::linux_ibus::engine::routes
