// The user's usage counts per word and reading, filled from the user-frequency store for each
// candidate request and read while candidates are built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/ranking/display_map.h"

namespace hoana::ranking::score {

// The usage of one word in one reading; a missing entry reads as all zero.
struct FrequencyData {
  std::int32_t count = 0;
  // Same clock as the now_ms of candidate building; 0 = never used.
  std::int64_t last_used_ms = 0;

  bool operator==(const FrequencyData&) const = default;
};

struct FrequencyMap {
  // Displayed word (Hanji when it has one, else roman) -> canonical Tâi-lô reading -> usage.
  ByDisplay<FrequencyData> by_display;

  // Room for n displayed words.
  static FrequencyMap with_capacity(std::size_t n);

  // Overwrites an existing entry.
  void insert(std::string display, std::string reading, FrequencyData data);
  // Falls back to the word's empty-reading entry when the reading is not empty and absent.
  FrequencyData get(std::string_view display, std::string_view reading) const;
  FrequencyData get(const text::HashedText& display, std::string_view reading) const;
};

std::ostream& operator<<(std::ostream& out, const FrequencyData& data);
std::ostream& operator<<(std::ostream& out, const FrequencyMap& map);

}  // namespace hoana::ranking::score
