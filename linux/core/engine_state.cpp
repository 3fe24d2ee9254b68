#include "linux/core/engine_state.h"

namespace hoana::linux_core::session {

SymbolPicker SymbolPicker::open(std::vector<std::string> symbols) {
  auto selection = selection::LookupSelection::make(symbols.size(), selection::kPageSize);
  return SymbolPicker{std::move(symbols), selection};
}

}  // namespace hoana::linux_core::session
