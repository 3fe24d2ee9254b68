/*
 * Turns lexicon protocol messages into the plain row and filter types. Both from_wire functions
 * pass their wire codes through source_from_code, so a code outside 1 to 13 is skipped and the
 * rest of the message is still used.
 */
#include "desktop/core/engine/lexicon_row.h"

#include <array>
#include <utility>

#include "protos/lexicon.pb.h"

namespace hoana::desktop_core::engine::lexicon {

std::optional<DictionarySource> source_from_code(int code) {
  if (code < 1 || code > 13) return std::nullopt;
  // Wire code 1 becomes enumerator 0 and 13 becomes 12.
  return static_cast<DictionarySource>(code - 1);
}

std::string_view source_name(DictionarySource source) {
  static constexpr std::array<std::string_view, 13> kNames = {
      "kautian", "hoanatv", "ihoana", "sitbut", "taihoa", "taijit", "kungge",
      "stti",    "khpoo",   "khiin",  "lkk",    "dev",    "custom"};
  const auto index = static_cast<std::size_t>(source);
  // The array is indexed by enumerator value, so its order must follow the enum. A value of 13 or
  // more gives "unknown".
  return index < kNames.size() ? kNames[index] : "unknown";
}

LexiconRow LexiconRow::from_wire(hoana::engine::HoanaWord word) {
  LexiconRow row;
  row.id = word.id();
  row.roman = std::move(*word.mutable_roman());
  // An absent field leaves hanji as nullopt, which stays distinct from a present but empty string.
  if (word.has_hanji()) row.hanji = std::move(*word.mutable_hanji());
  for (int code : word.sources()) {
    if (auto source = source_from_code(code)) row.sources.push_back(*source);
  }
  return row;
}

DictionaryFilters DictionaryFilters::from_wire(
    const hoana::engine::DictionaryFiltersResponse& response) {
  DictionaryFilters filters;
  filters.dictionary_filter_bitmask = response.dictionary_filter_bitmask();
  for (int code : response.enabled_source_codes()) {
    if (auto source = source_from_code(code)) filters.enabled_sources.insert(*source);
  }
  return filters;
}

}  // namespace hoana::desktop_core::engine::lexicon
