// A stretch of the composition the user has already fixed: it shows before the raw input and is
// committed with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace hoana::composing::api {

struct NailedSegment {
  std::string text;            // as shown: the resolved text of a pick, or a converted display
  std::string canonical;       // the word as the next-word engine and learning know it
  std::string typed;           // the raw input it consumed
  std::string association_tl;  // may be empty: readers then fall back to `typed`
  std::optional<std::string> hanji;  // never an empty text
  std::size_t start = 0;             // offset in the concatenation of all nailed `typed` texts
  std::size_t end = 0;               // start + typed.size()
  bool picked = false;               // chosen from the list, not fixed as shown
  std::uint8_t syllable_count = 0;

  // The reading the next-word engine is told: the association reading, else what was typed.
  const std::string& roman_for_next() const {
    return association_tl.empty() ? typed : association_tl;
  }
  bool operator==(const NailedSegment&) const = default;
};

}  // namespace hoana::composing::api
