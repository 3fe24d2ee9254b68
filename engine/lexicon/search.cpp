/*
 * Turns a typed reading or Han text into index keys, gathers record ids from the prefix index and
 * ranks the records behind them. Both searches collect exact matches first, note how many there
 * are, then add the prefix matches. That count is the contract with collect_filtered_sorted, which
 * uses it to tell exact words from longer ones while it filters, sorts, cuts and copies rows.
 * Association lookup is separate: it reads another table and falls back from the whole word to its
 * last character.
 */
#include "engine/lexicon/search.h"

#include <algorithm>
#include <unordered_set>

#include "engine/lexicon/dictionary_filters.h"
#include "engine/phonetics/key_family.h"
#include "engine/phonetics/unicode.h"

namespace hoana::lexicon::search {
namespace {

using dictionary_filters::kAllSources;
using dictionary_filters::kKautianBit;

// Ids in the order they were first seen.
class OrderedIds {
 public:
  // An id is appended just when the set had not seen it, so earlier calls decide its position.
  // Adding {7, 3} and then {3, 9} gives 7, 3, 9.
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
  // Must be read after both exact lookups and before the prefix lookups. With 2 ids from the key
  // and 1 new one from the abbreviation it is 3, and positions 0 to 2 count as exact.
  const std::size_t exact = ids.ids().size();
  // The prefix lookup finds the exact matches again, but OrderedIds drops the repeats and they
  // keep their places in front.
  ids.add(index.lookup_prefix(key));
  if (abbreviation) ids.add(index.lookup_prefix(*abbreviation));
  return collect_filtered_sorted(state.dictionary, ids.ids(), exact, enabled_sources_bitmask,
                                 limit);
}

std::vector<SearchRow> search_by_hanji(const handle::EngineState& state, std::string_view query,
                                       std::size_t limit, std::uint32_t enabled_sources_bitmask) {
  // An empty query would leave the bare namespace prefix as the key, and the prefix lookup would
  // then match every key in that namespace.
  if (query.empty() || limit == 0) return {};
  const std::string key = std::string(phonetics::key_family::kHanziPrefix).append(query);
  OrderedIds ids;
  ids.add(state.prefix_index.lookup_exact(key));
  const std::size_t exact = ids.ids().size();
  ids.add(state.prefix_index.lookup_prefix(key));
  return collect_filtered_sorted(state.dictionary, ids.ids(), exact, enabled_sources_bitmask,
                                 limit);
}

std::vector<SearchRow> collect_filtered_sorted(const dictionary_reader::DictionaryReader& reader,
                                               std::span<const std::uint32_t> ids,
                                               std::size_t exact,
                                               std::uint32_t enabled_sources_bitmask,
                                               std::size_t limit) {
  // Records are read in place; only the rows kept are copied out.
  struct Kept {
    std::uint32_t id;
    dictionary_reader::RecordView record;
    std::uint32_t shown;
    bool longer;  // found by the prefix lookup only
  };
  std::vector<Kept> kept;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // An id without a readable record is skipped. The exact test below uses the position in ids,
    // not in kept, so skipped entries do not shift the boundary.
    const auto record = reader.view(ids[i]);
    if (!record) continue;
    const auto shown = dictionary_filters::record_source_test(
        enabled_sources_bitmask, record->source_mask, record->subcollection_mask);
    if (!shown) continue;
    kept.push_back({ids[i], *record, *shown, i >= exact});
  }
  // The word searched for comes before the longer words that begin with it, whatever their
  // order keys and sources: otherwise a common prefix pushes it out of the rows shown.
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    // Returns true when a is the exact match and b the longer word. Rows equal on all three
    // criteria keep the order of ids, as the sort is stable.
    if (a.longer != b.longer) return b.longer;
    if (a.record.order_key != b.record.order_key) return a.record.order_key < b.record.order_key;
    return a.record.frequency > b.record.frequency;
  });
  if (kept.size() > limit) kept.resize(limit);
  // Binary search for the first longer word. It relies on the sort having put all exact matches
  // first, which the cut to limit preserves.
  const auto longer =
      std::partition_point(kept.begin(), kept.end(), [](const Kept& k) { return !k.longer; });
  const auto kautian = [](const Kept& k) { return (k.shown & kKautianBit) != 0; };
  // Stable partitions keep the sorted order inside each group: rows A, B, C with the kautian bit
  // on C alone become C, A, B. Splitting at longer stops a longer kautian word from passing an
  // exact match.
  std::stable_partition(kept.begin(), longer, kautian);
  std::stable_partition(longer, kept.end(), kautian);
  std::vector<SearchRow> rows;
  rows.reserve(kept.size());
  for (const Kept& k : kept) {
    dictionary_reader::DictionaryRecord record = k.record.to_record();
    rows.push_back({k.id, std::move(record.roman), std::move(record.hanji), k.shown});
  }
  return rows;
}

std::vector<AssociationHit> lookup_associations(
    const association_reader::AssociationReader& associations, std::string_view word,
    std::string_view reading, std::size_t limit, std::uint32_t association_bitmask) {
  if (word.empty()) return {};
  // The filter gets the low nine bits, while the comparison with kAllSources uses the unmasked
  // value, so higher bits still matter there.
  const association_reader::AssociationFilter filter{
      static_cast<std::uint16_t>(association_bitmask & 0x1FF), association_bitmask == kAllSources};
  std::vector<association_reader::AssociationEntry> entries;
  if (!reading.empty()) {
    entries = associations.lookup(association_reader::word_key(word, reading), limit, filter);
  }
  // Reached with an empty reading, or when the pair had no entries left under the filter.
  if (entries.empty()) {
    // The length is in bytes: for a word of two three-byte characters, substr(3) leaves the second
    // one.
    const std::string_view last =
        word.substr(word.size() - phonetics::unicode::last_code_point(word).length);
    entries = associations.lookup(last, limit, filter);
  }
  std::vector<AssociationHit> hits;
  hits.reserve(entries.size());
  for (auto& entry : entries) {
    // Each hit carries the full word asked for, even when the entries came from its last
    // character.
    hits.push_back(
        {std::string(word), std::move(entry.word), std::move(entry.reading), entry.score});
  }
  return hits;
}

}  // namespace hoana::lexicon::search
