// Engine signals as one line of text each, the arguments a test looks at spelled out.
#pragma once

#include <gio/gio.h>

#include <string>

namespace hoana::linux_ibus::testing {

// An IBusText in a variant: its text quoted, then each attribute.
std::string text_of(GVariant* boxed);
// One line per signal: "Commit 'x'", "Preedit 'x' cursor 1 shown mode 1", "Table shown ...",
// "Delete -1 1"; other members by name.
std::string describe(const char* member, GVariant* parameters);

}  // namespace hoana::linux_ibus::testing
