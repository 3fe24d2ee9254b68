// The shipped symbol table's JSON text, embedded from symbols.json at build time.
#pragma once

#include <string_view>

namespace hoana::desktop_core::symbols {

extern const std::string_view kBundledTableJson;

}  // namespace hoana::desktop_core::symbols
