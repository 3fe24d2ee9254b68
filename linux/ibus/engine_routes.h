// The engine interface's routing table: every member of its description, by name.
#pragma once

#include <gio/gio.h>

#include "linux/ibus/engine.h"

namespace hoana::linux_ibus::engine::routes {

// Runs the body of `method`; false for a member the interface lacks, which it leaves unanswered.
// GDBus has checked the arguments' types.
bool route(Engine& engine, GDBusMethodInvocation* invocation, const char* method,
           GVariant* parameters);

}  // namespace hoana::linux_ibus::engine::routes
