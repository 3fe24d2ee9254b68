#include "engine/lexicon/search.h"

#include <algorithm>
#include <unordered_set>

#include "engine/lexicon/dictionary_filters.h"
#include "engine/phonetics/unicode.h"

namespace hoana::lexicon::search {
namespace {

using dictionary_filters::kAllSources;
using dictionary_filters::kKautianBit;

// Ids in the order they were first seen.
class OrderedIds {
 public:
  void add(const std::vector<std::uint32_t>& ids) {
    for (const std::uint32_t id : ids) {
      if (seen_.insert(id).second) ids_.push_back(id);
    }
  }
  const std::vector<std::uint32_t>& ids() const { return ids_; }

 private:
  std::vector<std::uint32_t> ids_;
  std::unordered_set<std::uint32_t> seen_;
};

// The last character of a non-empty text: its UTF-8 bytes (one byte where they are not UTF-8).
std::string_view last_character(std::string_view text) {
  std::string_view last;
  for (const auto item : phonetics::unicode::CodePoints(text)) {
    last = text.substr(item.offset, item.length);
  }
  return last;
}

}  // namespace

std::vector<SearchRow> search(const handle::EngineState& state, std::string_view input,
                              phonetics::key_family::KeyFamily family, std::size_t limit,
                              std::uint32_t enabled_sources_bitmask) {
  if (limit == 0) return {};
  const std::string key = phonetics::key_family::search_key(family, input);
  const std::optional<std::string> abbreviation = phonetics::key_family::abbrev_family_key(key);
  const prefix_index::PrefixIndex& index = state.prefix_index;
  OrderedIds ids;
  ids.add(index.lookup_exact(key));
  if (abbreviation) ids.add(index.lookup_exact(*abbreviation));
  ids.add(index.lookup_prefix(key));
  if (abbreviation) ids.add(index.lookup_prefix(*abbreviation));
  return collect_filtered_sorted(state.dictionary, ids.ids(), enabled_sources_bitmask, limit);
}

std::vector<SearchRow> search_by_hanji(const handle::EngineState& state, std::string_view query,
                                       std::size_t limit, std::uint32_t enabled_sources_bitmask) {
  if (query.empty() || limit == 0) return {};
  const std::string key = std::string("hanzi:").append(query);
  OrderedIds ids;
  ids.add(state.prefix_index.lookup_exact(key));
  ids.add(state.prefix_index.lookup_prefix(key));
  return collect_filtered_sorted(state.dictionary, ids.ids(), enabled_sources_bitmask, limit);
}

std::vector<SearchRow> collect_filtered_sorted(const dictionary_reader::DictionaryReader& reader,
                                               std::span<const std::uint32_t> ids,
                                               std::uint32_t enabled_sources_bitmask,
                                               std::size_t limit) {
  struct Kept {
    dictionary_reader::DictionaryRecord record;
    SearchRow row;
  };
  std::vector<Kept> kept;
  for (const std::uint32_t id : ids) {
    auto record = reader.record(id);
    if (!record) continue;
    const auto shown = dictionary_filters::record_source_test(
        enabled_sources_bitmask, record->source_mask, record->subcollection_mask);
    if (!shown) continue;
    SearchRow row{id, record->roman, record->hanji, *shown};
    kept.push_back({std::move(*record), std::move(row)});
  }
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    if (a.record.order_key != b.record.order_key) return a.record.order_key < b.record.order_key;
    return a.record.frequency > b.record.frequency;
  });
  if (kept.size() > limit) kept.resize(limit);
  std::vector<SearchRow> rows;
  rows.reserve(kept.size());
  for (Kept& k : kept) rows.push_back(std::move(k.row));
  std::stable_partition(rows.begin(), rows.end(),
                        [](const SearchRow& r) { return (r.sources & kKautianBit) != 0; });
  return rows;
}

std::vector<AssociationHit> lookup_associations(
    const association_reader::AssociationReader& associations, std::string_view word,
    std::string_view reading, std::size_t limit, std::uint32_t association_bitmask) {
  if (word.empty()) return {};
  const association_reader::AssociationFilter filter{
      static_cast<std::uint16_t>(association_bitmask & 0x1FF), association_bitmask == kAllSources};
  std::vector<association_reader::AssociationEntry> entries;
  if (!reading.empty()) {
    entries = associations.lookup(association_reader::word_key(word, reading), limit, filter);
  }
  if (entries.empty()) entries = associations.lookup(last_character(word), limit, filter);
  std::vector<AssociationHit> hits;
  hits.reserve(entries.size());
  for (auto& entry : entries) {
    hits.push_back(
        {std::string(word), std::move(entry.word), std::move(entry.reading), entry.score});
  }
  return hits;
}

}  // namespace hoana::lexicon::search
