/*
 * Keeps usage data under displayed word and reading, and hands it out by value, so a miss reads as
 * a zero FrequencyData rather than an error.
 */
#include "engine/ranking/score.h"

#include <ostream>
#include <utility>

#include "engine/ranking/debug_text.h"

namespace hoana::ranking::score {

FrequencyMap FrequencyMap::with_capacity(std::size_t n) {
  FrequencyMap map;
  // Reserves the outer map alone; the map of readings under each word still grows by itself.
  map.by_display.reserve(n);
  return map;
}

// The last write wins and counts are not summed: inserting count 5 and then count 2 for the same
// pair leaves 2.
void FrequencyMap::insert(std::string display, std::string reading, FrequencyData data) {
  by_display[std::move(display)].insert_or_assign(std::move(reading), data);
}

FrequencyData FrequencyMap::get(std::string_view display, std::string_view reading) const {
  const FrequencyData* found = find_for_reading(by_display, display, reading);
  return found ? *found : FrequencyData{};
}

FrequencyData FrequencyMap::get(const text::HashedText& display, std::string_view reading) const {
  const FrequencyData* found = find_for_reading(by_display, display, reading);
  return found ? *found : FrequencyData{};
}

std::ostream& operator<<(std::ostream& out, const FrequencyData& data) {
  return out << "FrequencyData { count: " << data.count << ", last_used_ms: " << data.last_used_ms
             << " }";
}

std::ostream& operator<<(std::ostream& out, const FrequencyMap& map) {
  debug_text::write_by_display(out, "FrequencyMap", map.by_display,
                               [](std::ostream& o, const FrequencyData& d) { o << d; });
  return out;
}

}  // namespace hoana::ranking::score
