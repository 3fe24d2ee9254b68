/*
 * Offers the new symbol first and the stored entries after it to one filter, so picking a held
 * symbol moves it to the front and a new one can push the oldest out.
 */
#include "desktop/core/symbols/recent_symbols.h"

#include <algorithm>

namespace hoana::desktop_core::symbols {

RecentSymbols RecentSymbols::noting(std::string_view symbol) const {
  std::vector<std::string> taken;
  taken.reserve(kCapacity);
  const auto take = [&taken](std::string_view text) {
    if (taken.size() == kCapacity || text.empty()) return;
    if (std::find(taken.begin(), taken.end(), text) != taken.end()) return;
    taken.emplace_back(text);
  };
  take(symbol);
  for (const std::string& entry : entries_) take(entry);
  return RecentSymbols(std::move(taken));
}

}  // namespace hoana::desktop_core::symbols
