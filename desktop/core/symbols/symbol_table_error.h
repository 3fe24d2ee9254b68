// Why a symbol table was refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hoana::desktop_core::symbols {

// The picker's categories, in menu order.
enum class SymbolCategoryId : std::uint8_t { Punctuation = 0, Brackets = 1, SpecialSymbols = 2 };

// "punctuation", "brackets", "specialSymbols": the ids of the JSON form.
std::string_view json_name(SymbolCategoryId id);
std::optional<SymbolCategoryId> from_json_name(std::string_view name);
// "Punctuation", "Brackets", "SpecialSymbols": the names messages print.
std::string_view debug_name(SymbolCategoryId id);

class SymbolTableError {
 public:
  enum class Kind : std::uint8_t {
    Parse,
    NoCategories,
    DuplicateCategory,
    EmptyCategory,
    DuplicateSymbol,
    EmptySymbol,
  };

  static SymbolTableError parse(std::string message) {
    return {Kind::Parse, std::nullopt, std::move(message)};
  }
  static SymbolTableError no_categories() { return {Kind::NoCategories, std::nullopt, {}}; }
  static SymbolTableError duplicate_category(SymbolCategoryId id) {
    return {Kind::DuplicateCategory, id, {}};
  }
  static SymbolTableError empty_category(SymbolCategoryId id) {
    return {Kind::EmptyCategory, id, {}};
  }
  static SymbolTableError duplicate_symbol(std::string symbol, SymbolCategoryId id) {
    return {Kind::DuplicateSymbol, id, std::move(symbol)};
  }
  static SymbolTableError empty_symbol(SymbolCategoryId id) { return {Kind::EmptySymbol, id, {}}; }

  Kind kind() const { return kind_; }
  // The category the error is about; none for Parse and NoCategories.
  std::optional<SymbolCategoryId> category() const { return category_; }
  // The reader's message (Parse) or the repeated symbol (DuplicateSymbol); empty otherwise.
  const std::string& text() const { return text_; }

  std::string describe() const;

  bool operator==(const SymbolTableError&) const = default;

 private:
  SymbolTableError(Kind kind, std::optional<SymbolCategoryId> category, std::string text)
      : kind_(kind), category_(category), text_(std::move(text)) {}

  Kind kind_;
  std::optional<SymbolCategoryId> category_;
  std::string text_;
};

}  // namespace hoana::desktop_core::symbols
