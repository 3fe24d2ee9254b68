/*
 * Turns stored usage rows into the map that ranking scores with, and reads the wall clock in
 * milliseconds.
 */
#include "engine/dispatch/user_data/stored_frequency.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "engine/userdata/stores.h"

namespace hoana::dispatch::user_data::with_stores {

void frequency_entry(ranking::score::FrequencyMap& map,
                     const userdata::frequency::FrequencyRow& row) {
  // Clamping comes before the narrowing cast, so a stored 3000000000 enters as 2147483647 and -5
  // as 0 rather than wrapping.
  const std::int64_t count =
      std::clamp<std::int64_t>(row.count, 0, std::numeric_limits<std::int32_t>::max());
  map.insert(row.word, row.tl, {static_cast<std::int32_t>(count), row.last_used_ms});
}

ranking::score::FrequencyMap StoredFrequency::rows_for_words(std::span<const std::string> words) {
  ranking::score::FrequencyMap map;
  // No open frequency store gives the same empty map as a failed read.
  if (!stores_.frequency) return map;
  const auto rows = stores_.frequency->rows_for_words(words);
  if (!rows) return map;
  for (const userdata::frequency::FrequencyRow& row : *rows) frequency_entry(map, row);
  return map;
}

std::uint64_t StoredFrequency::now_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // Cast to unsigned, a negative time would become a huge one.
  if (ms < 0) return 0;
  return static_cast<std::uint64_t>(
      std::min<std::int64_t>(ms, std::numeric_limits<std::int64_t>::max()));
}

}  // namespace hoana::dispatch::user_data::with_stores
