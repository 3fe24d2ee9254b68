// Signals of the engine interface as one line of text each, with the arguments tests look at.
#pragma once

#include <gio/gio.h>

#include <string>

namespace hoana::linux_ibus::testing {

// 'content' and its attributes, of a boxed IBusText.
std::string text_of(GVariant* boxed);
// key, type, label, tooltip, icon and symbol of a boxed IBusProperty, its rows in braces.
std::string property_of(GVariant* boxed);
std::string describe(const char* member, GVariant* parameters);

}  // namespace hoana::linux_ibus::testing
