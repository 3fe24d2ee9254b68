/*
 * Builds the symbol table in two stages: read_categories checks the JSON's structure, then make
 * checks the content, and either can refuse with a SymbolTableError. The shipped text takes the
 * same path, once per process. Callers share that one table by pointer, and a table handed out has
 * passed make.
 */
#include "desktop/core/symbols/symbol_table.h"

#include <mutex>
#include <optional>
#include <set>

#include "desktop/core/symbols/bundled_table.h"
#include "desktop/core/symbols/table_reader.h"
#include "engine/log/log.h"

namespace hoana::desktop_core::symbols {

std::expected<SymbolTable, SymbolTableError> SymbolTable::make(
    std::vector<SymbolCategory> categories) {
  if (categories.empty()) return std::unexpected(SymbolTableError::no_categories());
  std::set<SymbolCategoryId> seen_ids;
  for (const SymbolCategory& category : categories) {
    if (!seen_ids.insert(category.id).second) {
      return std::unexpected(SymbolTableError::duplicate_category(category.id));
    }
    if (category.symbols.empty()) {
      return std::unexpected(SymbolTableError::empty_category(category.id));
    }
    // Made afresh for each category, so the same symbol may appear in two categories. The views
    // point into category.symbols, which must stay unchanged while the set lives.
    std::set<std::string_view> seen_symbols;
    for (const std::string& symbol : category.symbols) {
      if (symbol.empty()) return std::unexpected(SymbolTableError::empty_symbol(category.id));
      if (!seen_symbols.insert(symbol).second) {
        return std::unexpected(SymbolTableError::duplicate_symbol(symbol, category.id));
      }
    }
  }
  return SymbolTable(std::move(categories));
}

std::expected<SymbolTable, SymbolTableError> SymbolTable::parse(std::string_view json) {
  auto categories = read_categories(json);
  if (!categories) return std::unexpected(SymbolTableError::parse(std::move(categories.error())));
  return make(std::move(*categories));
}

const SymbolCategory* SymbolTable::category(SymbolCategoryId id) const {
  for (const SymbolCategory& category : categories_) {
    if (category.id == id) return &category;
  }
  return nullptr;
}

std::optional<SymbolTable> detail::load_bundled(std::string_view json) {
  auto table = SymbolTable::parse(json);
  if (table) return std::move(*table);
  log::error("hoana_desktop_core::symbols", "symbols.bundled_table_invalid", "error",
             table.error().describe());
  return std::nullopt;
}

const SymbolTable* SymbolTable::bundled() {
  // Read once, by the first caller; the others wait for it and share the result.
  static std::once_flag once;
  static std::optional<SymbolTable> table;
  std::call_once(once, [] { table = detail::load_bundled(kBundledTableJson); });
  // A failed load counts as done, since the lambda returns normally: later callers get null again
  // without another read or log record. The pointer refers to the static table, so callers must
  // not delete it.
  return table ? &*table : nullptr;
}

}  // namespace hoana::desktop_core::symbols
