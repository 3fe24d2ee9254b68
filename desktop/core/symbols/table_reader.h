// Reads the JSON form of the symbol table into categories, refusing a missing or repeated
// "categories", "id" or "symbols".
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/symbols/symbol_table.h"

namespace hoana::desktop_core::symbols {

// The categories as written, not yet validated; or the reader's message.
std::expected<std::vector<SymbolCategory>, std::string> read_categories(std::string_view json);

}  // namespace hoana::desktop_core::symbols
