// The engine members around the key road: focus, enable and disable, reset, and the panel's
// page and cursor buttons. Each sends its signals, then answers with an empty reply.
#pragma once

#include <gio/gio.h>

namespace hoana::linux_ibus::engine {

class Engine;

namespace methods {

// FocusIn, Enable: the property menu, afresh.
void register_menu(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters);
// FocusOut, FocusOutId, Reset, Disable: the session ends without a commit.
void end_session(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters);
void page_up(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters);
void page_down(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters);
// The panel's cursor buttons move by one candidate, in the list's own order.
void cursor_up(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters);
void cursor_down(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters);

}  // namespace methods
}  // namespace hoana::linux_ibus::engine
