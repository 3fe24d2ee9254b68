/*
 * Stores ranks under displayed word and reading, and answers lookups through the shared
 * find_for_reading, turning a miss into kNeutralRank so that callers get a usable rank for any
 * word.
 */
#include "engine/ranking/context.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "engine/ranking/debug_text.h"

namespace hoana::ranking::context {

const ContextRanks& ContextRanks::empty() {
  // Never destroyed, so that a thread still ranking during exit cannot meet a dead instance.
  static const ContextRanks* const kEmpty = new ContextRanks();
  return *kEmpty;
}

void ContextRanks::insert(std::string display, std::string reading, std::uint8_t rank) {
  // try_emplace leaves an existing rank untouched, so the minimum decides: inserting 3, then 1,
  // then 2 for one pair leaves 1.
  auto [it, inserted] = by_display[std::move(display)].try_emplace(std::move(reading), rank);
  if (!inserted) it->second = std::min(it->second, rank);
}

std::uint8_t ContextRanks::rank(std::string_view display, std::string_view reading) const {
  const std::uint8_t* found = find_for_reading(by_display, display, reading);
  return found ? *found : kNeutralRank;
}

std::uint8_t ContextRanks::rank(const text::HashedText& display, std::string_view reading) const {
  const std::uint8_t* found = find_for_reading(by_display, display, reading);
  return found ? *found : kNeutralRank;
}

std::ostream& operator<<(std::ostream& out, const ContextRanks& ranks) {
  // Widening to unsigned prints the rank as a number; a bare uint8_t would be streamed as a
  // character.
  debug_text::write_by_display(out, "ContextRanks", ranks.by_display,
                               [](std::ostream& o, std::uint8_t r) { o << unsigned{r}; });
  return out;
}

}  // namespace hoana::ranking::context
