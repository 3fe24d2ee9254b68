/*
 * Translates category ids to and from their names and turns a refused table's error into one
 * readable sentence. Both name lists are indexed by the enum's numeric value, which from_json_name
 * reverses by position.
 */
#include "desktop/core/symbols/symbol_table_error.h"

#include <array>

namespace hoana::desktop_core::symbols {
namespace {

// Order must follow SymbolCategoryId: "brackets" sits at index 1, so from_json_name returns
// Brackets. A new id needs an entry in both arrays.
constexpr std::array<std::string_view, 3> kJsonNames = {"punctuation", "brackets",
                                                        "specialSymbols"};
constexpr std::array<std::string_view, 3> kDebugNames = {"Punctuation", "Brackets",
                                                         "SpecialSymbols"};

}  // namespace

std::string_view json_name(SymbolCategoryId id) { return kJsonNames[static_cast<std::size_t>(id)]; }

std::optional<SymbolCategoryId> from_json_name(std::string_view name) {
  for (std::size_t i = 0; i < kJsonNames.size(); ++i) {
    if (kJsonNames[i] == name) return static_cast<SymbolCategoryId>(i);
  }
  return std::nullopt;
}

std::string_view debug_name(SymbolCategoryId id) {
  return kDebugNames[static_cast<std::size_t>(id)];
}

std::string SymbolTableError::describe() const {
  // Parse and NoCategories carry no category; id is then empty, and their messages leave it out.
  const std::string id = category_ ? std::string(debug_name(*category_)) : std::string();
  switch (kind_) {
    case Kind::Parse:
      return "the symbol table does not parse: " + text_;
    case Kind::NoCategories:
      return "the symbol table has no categories";
    case Kind::DuplicateCategory:
      return "category " + id + " appears twice";
    case Kind::EmptyCategory:
      return "category " + id + " has no symbols";
    case Kind::DuplicateSymbol:
      return "symbol " + text_ + " appears twice in " + id;
    case Kind::EmptySymbol:
      return "category " + id + " has an empty symbol";
  }
  // Reached only when kind_ matches none of the enumerators.
  return "the symbol table is invalid";
}

}  // namespace hoana::desktop_core::symbols
