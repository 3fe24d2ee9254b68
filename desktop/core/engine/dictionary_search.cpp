/*
 * Turns one typed query into a single list of results, each tagged with where it came from. search
 * asks the lexicon service for the source filters and for whether the query is Hanji, picks the
 * matching lexicon search, and puts the user's custom words in front of the rows found. Two
 * helpers bring both kinds of match into one shape; the type held in origin, number or text, later
 * decides the key.
 */
#include "desktop/core/engine/dictionary_search.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "desktop/core/engine/external_lookup.h"
#include "desktop/core/engine/lexicon.h"
#include "desktop/core/engine/phonetics.h"
#include "desktop/core/engine/user_data.h"
#include "desktop/core/settings/document.h"
#include "desktop/core/settings/setting_keys.h"

namespace hoana::desktop_core::engine::dictionary_search {
namespace {

namespace proto = hoana::engine;
using settings::choices::InputMode;

// Leaves reading unset, so both link methods give nothing for a custom word.
DictionarySearchResult custom_result(proto::CustomDictionaryEntry entry) {
  DictionarySearchResult result;
  result.roman = std::move(*entry.mutable_roman());
  result.sources = {lexicon::DictionarySource::Custom};
  result.origin = std::move(*entry.mutable_id());
  if (!entry.hanji().empty()) result.hanji = std::move(*entry.mutable_hanji());
  return result;
}

DictionarySearchResult dictionary_result(lexicon::LexiconRow row, InputMode mode,
                                         const std::optional<lexicon::DictionaryFilters>& filters) {
  DictionarySearchResult result;
  // Copied, not moved: row.roman is still needed below as the reading, which stays Tâi-lô even
  // when the shown text becomes Pe̍h-ōe-jī. A failed conversion shows the Tâi-lô text.
  result.roman = row.roman;
  if (mode == InputMode::Poj) {
    if (auto poj = phonetics::tl_to_poj(row.roman)) result.roman = std::move(*poj);
  }
  result.sources = std::move(row.sources);
  if (filters) {
    std::erase_if(result.sources, [&](lexicon::DictionarySource source) {
      return !filters->enabled_sources.contains(source);
    });
  }
  result.origin = row.id;
  result.reading = std::move(row.roman);
  result.hanji = std::move(row.hanji);
  return result;
}

}  // namespace

std::string DictionarySearchResult::key() const {
  if (const auto* id = std::get_if<std::int64_t>(&origin)) return "system:" + std::to_string(*id);
  return "custom:" + std::get<std::string>(origin);
}

std::optional<std::string> DictionarySearchResult::moe_url() const {
  if (!reading) return std::nullopt;
  return external_lookup::moe_url(*reading);
}

std::optional<std::string> DictionarySearchResult::chhoe_url() const {
  if (!reading) return std::nullopt;
  return external_lookup::chhoe_url(*reading);
}

std::vector<DictionarySearchResult> search(std::string_view query,
                                           const settings::document::SettingsDocument& document) {
  if (query.empty()) return {};
  const InputMode mode = document.choice(settings::document::kInputMode);
  const auto filters = lexicon::dictionary_filters(document.dictionary_sources());
  // Without filters every bit is set, so the search asks for all sources, and dictionary_result
  // then keeps each row's source list whole.
  const std::uint32_t mask =
      filters ? filters->dictionary_filter_bitmask : std::numeric_limits<std::uint32_t>::max();

  // A failed check counts as false, so the query is then searched as romanisation and the custom
  // words, if enabled, are still looked up.
  const bool hanji_query = lexicon::is_hanji(query);
  auto rows = hanji_query ? lexicon::search_by_hanji(query, mode, kLimit, mask)
                          : lexicon::search_with_sources(query, mode, kLimit, mask);
  if (rows.size() > kLimit) rows.resize(kLimit);

  std::vector<DictionarySearchResult> results;
  if (!hanji_query && document.boolean(settings::document::kCustomDictEnabled)) {
    // A failed search (already reported by the client) shows the dictionary rows alone.
    auto entries = user_data::search_custom_entries(query, mode, kLimit);
    if (entries) {
      if (entries->size() > kLimit) entries->resize(kLimit);
      for (auto& entry : *entries) results.push_back(custom_result(std::move(entry)));
    }
  }
  for (auto& row : rows) results.push_back(dictionary_result(std::move(row), mode, filters));
  return results;
}

}  // namespace hoana::desktop_core::engine::dictionary_search
