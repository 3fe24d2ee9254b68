// The symbol picker's recent row, kept in the document as a list of texts.
#include <algorithm>
#include <string>
#include <vector>

#include "desktop/core/settings/document.h"
#include "desktop/core/settings/setting_keys.h"
#include "desktop/core/symbols/recent_symbols.h"

namespace hoana::desktop_core::settings::document {

using symbols::RecentSymbols;

std::vector<std::string> SettingsDocument::recent_symbols() const {
  // A hand-edited list may repeat symbols or hold empty texts: show each symbol once.
  std::vector<std::string> taken;
  for (std::string& symbol : string_list(kRecentSymbols)) {
    if (taken.size() == RecentSymbols::kCapacity) break;
    if (symbol.empty() || std::find(taken.begin(), taken.end(), symbol) != taken.end()) continue;
    taken.push_back(std::move(symbol));
  }
  return taken;
}

void SettingsDocument::note_recent_symbol(std::string_view symbol) {
  std::vector<std::string> current = recent_symbols();
  std::vector<std::string> next = RecentSymbols(current).noting(symbol).entries();
  // Picking the symbol already first changes nothing, and so writes nothing.
  if (next == current) return;
  set_string_list(kRecentSymbols, next);
}

}  // namespace hoana::desktop_core::settings::document
