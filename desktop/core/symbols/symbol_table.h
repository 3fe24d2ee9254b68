// The symbol picker's table: punctuation, bracket pairs and special symbols, shipped as a
// compiled-in JSON document that is read and validated once per process.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/symbols/symbol_table_error.h"

namespace hoana::desktop_core::symbols {

struct SymbolCategory {
  SymbolCategoryId id;
  // Each entry is the exact text one pick inserts; a bracket pair is one entry.
  std::vector<std::string> symbols;

  bool operator==(const SymbolCategory&) const = default;
};

class SymbolTable {
 public:
  // The table, or the first fault: no categories, a repeated category, an empty category, an
  // empty symbol, or a symbol twice within one category.
  static std::expected<SymbolTable, SymbolTableError> make(std::vector<SymbolCategory> categories);
  // Reads the JSON form: {"categories": [{"id": …, "symbols": […]}, …]}; a category may also be
  // written [id, symbols]. Other members are ignored; the three named ones must occur once.
  static std::expected<SymbolTable, SymbolTableError> parse(std::string_view json);
  // The shipped table, read on first use; null when it does not read or validate.
  static const SymbolTable* bundled();

  const std::vector<SymbolCategory>& categories() const { return categories_; }
  // The first category with that id, or null.
  const SymbolCategory* category(SymbolCategoryId id) const;

 private:
  explicit SymbolTable(std::vector<SymbolCategory> categories)
      : categories_(std::move(categories)) {}

  std::vector<SymbolCategory> categories_;
};

namespace detail {
// bundled()'s work on a given document: the table, or null after an error record.
std::optional<SymbolTable> load_bundled(std::string_view json);
}  // namespace detail

}  // namespace hoana::desktop_core::symbols
