// Ranks that the word before the candidate list gives to the words that may follow it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/ranking/display_map.h"

namespace hoana::ranking::context {

// The rank of a word the context says nothing about; lower ranks order earlier.
inline constexpr std::uint8_t kNeutralRank = 2;

struct ContextRanks {
  // Displayed word -> reading -> rank.
  ByDisplay<std::uint8_t> by_display;

  // One read-only empty instance per process, for conversions without context.
  static const ContextRanks& empty();

  // Keeps the better (smaller) rank when the pair already has one.
  void insert(std::string display, std::string reading, std::uint8_t rank);
  // Falls back to the word's empty-reading rank, then to kNeutralRank.
  std::uint8_t rank(std::string_view display, std::string_view reading) const;
  std::uint8_t rank(const text::HashedText& display, std::string_view reading) const;
};

std::ostream& operator<<(std::ostream& out, const ContextRanks& ranks);

}  // namespace hoana::ranking::context
