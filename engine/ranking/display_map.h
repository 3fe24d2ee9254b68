// Maps from a displayed word to its readings, searched with string_views. The empty reading is
// an ordinary key that stands for every reading of the word.
#pragma once

#include <string_view>

#include "engine/text/text_map.h"

namespace hoana::ranking {

using text::TextMap;

// Displayed word -> reading -> value.
template <typename V>
using ByDisplay = TextMap<TextMap<V>>;

// The value for (display, reading); when that is absent and the reading is not empty, the value
// stored for the word under the empty reading; otherwise nullptr.
template <typename V, typename Display = std::string_view>
const V* find_for_reading(const ByDisplay<V>& map, const Display& display,
                          std::string_view reading) {
  // Most lookups meet no user data: skip hashing the word then.
  if (map.empty()) return nullptr;
  auto word = map.find(display);
  if (word == map.end()) return nullptr;
  const TextMap<V>& readings = word->second;
  if (auto hit = readings.find(reading); hit != readings.end()) return &hit->second;
  if (reading.empty()) return nullptr;
  auto any = readings.find(std::string_view{});
  return any == readings.end() ? nullptr : &any->second;
}

}  // namespace hoana::ranking
