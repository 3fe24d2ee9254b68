#include "engine/lexicon/prefix_index.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>

#include "engine/lexicon/bytes.h"
#include "engine/lexicon/tps_pattern.h"
#include "engine/mmap_host/utf8.h"

namespace hoana::lexicon::prefix_index {
namespace {

using key_set::AlwaysMatch;
using key_set::Automaton;
using key_set::Intersection;
using key_set::KeySet;
using key_set::Range;

// Separator and record id that end every key.
constexpr std::size_t kIdSuffix = 5;
constexpr std::array<std::size_t, 5> kBandWidths = {2, 4, 8, 16, 32};

std::uint32_t id_of(std::string_view key) {
  return bytes::load_u32(reinterpret_cast<const std::uint8_t*>(key.data() + key.size() - 4));
}

bool all_ff(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<std::uint8_t>(c) == 0xFF; });
}

// Scans lower..upper with automaton in the length bands of the shortest-first lookups, for a
// prefix of p bytes. on_entry(key_text, id) is called for each key whose key text is UTF-8 and
// returns whether it filed an entry; the scan stops after the first band that brings the
// number filed to limit. A key text that is not UTF-8 is skipped with all its ids.
template <Automaton A, typename OnEntry>
void scan_length_bands(const KeySet& set, const Range& range, std::size_t p, const A& automaton,
                       std::size_t limit, OnEntry&& on_entry) {
  std::size_t filed = 0;
  std::size_t min_len = p + 4;
  for (std::size_t band = 0; band <= kBandWidths.size(); ++band) {
    EntryLenBand len_band{min_len, std::nullopt};
    if (band < kBandWidths.size()) len_band.max_len = p + kIdSuffix + kBandWidths[band];
    const Intersection both(automaton, len_band);
    Range band_range = range;
    for (bool restart = true; restart;) {
      restart = false;
      auto stream = set.stream(both, band_range);
      while (auto key = stream.next()) {
        const std::string_view text = key->substr(0, key->size() - kIdSuffix);
        if (!mmap_host::utf8::is_valid(text)) {
          auto resume = key_set::successor(text);
          if (!resume) break;
          band_range.lower = std::move(*resume);
          restart = true;
          break;
        }
        if (on_entry(text, id_of(*key))) ++filed;
      }
    }
    if (filed >= limit || !len_band.max_len) break;
    min_len = *len_band.max_len;
  }
}

// The keys of key's namespace: from its text before the first ":" (all of it without one) and a
// colon, up to the successor of that.
Range namespace_range(std::string_view key) {
  std::string ns(key.substr(0, key.find(':')));
  ns.push_back(':');
  auto upper = key_set::successor(ns);
  return {std::move(ns), std::move(upper)};
}

}  // namespace

std::expected<PrefixIndex, error::LexiconError> PrefixIndex::open(
    const std::filesystem::path& path) {
  auto set = KeySet::open(path);
  if (!set) return std::unexpected(set.error());
  return PrefixIndex(std::move(*set));
}

std::expected<PrefixIndex, error::LexiconError> PrefixIndex::from_bytes(
    std::span<const std::uint8_t> bytes) {
  auto set = KeySet::from_bytes(bytes);
  if (!set) return std::unexpected(set.error());
  return PrefixIndex(std::move(*set));
}

std::vector<std::uint32_t> PrefixIndex::lookup_exact(std::string_view key) const {
  std::vector<std::uint32_t> ids;
  if (key.empty() || all_ff(key)) return ids;
  Range range{std::string(key) + '\xFF', key_set::successor(key)};
  const AlwaysMatch all;
  auto stream = set_.stream(all, std::move(range));
  while (auto k = stream.next()) {
    if (k->size() == key.size() + kIdSuffix) ids.push_back(id_of(*k));
  }
  return ids;
}

std::vector<std::uint32_t> PrefixIndex::lookup_prefix(std::string_view prefix) const {
  std::vector<std::uint32_t> ids;
  if (prefix.empty()) return ids;
  Range range{std::string(prefix), key_set::successor(prefix)};
  const AlwaysMatch all;
  auto stream = set_.stream(all, std::move(range));
  while (auto k = stream.next()) {
    if (k->size() >= prefix.size() + kIdSuffix) ids.push_back(id_of(*k));
  }
  return ids;
}

std::vector<std::uint32_t> PrefixIndex::lookup_prefix_shortest_first(std::string_view prefix,
                                                                     std::size_t limit) const {
  struct Filed {
    std::size_t text_len;
    std::uint32_t id;
  };
  std::vector<Filed> filed;
  if (prefix.empty() || limit == 0) return {};
  const Range range{std::string(prefix), key_set::successor(prefix)};
  scan_length_bands(set_, range, prefix.size(), AlwaysMatch{}, limit,
                    [&](std::string_view text, std::uint32_t id) {
                      filed.push_back({text.size(), id});
                      return true;
                    });
  std::stable_sort(filed.begin(), filed.end(),
                   [](const Filed& a, const Filed& b) { return a.text_len < b.text_len; });
  std::vector<std::uint32_t> ids;
  ids.reserve(std::min(limit, filed.size()));
  for (std::size_t i = 0; i < filed.size() && i < limit; ++i) ids.push_back(filed[i].id);
  return ids;
}

std::vector<TpsExactHit> PrefixIndex::lookup_exact_tps_readings(
    std::string_view key, std::span<const std::size_t> restricted_offsets) const {
  std::vector<TpsExactHit> hits;
  if (!tps_pattern::has_ambiguous_symbol(key)) {
    for (const std::uint32_t id : lookup_exact(key)) hits.push_back({std::string(key), id, 0});
    return hits;
  }
  const tps_pattern::TpsKeyPattern pattern(key, tps_pattern::PatternMode::ExactWithId,
                                           restricted_offsets);
  auto stream = set_.stream(pattern, namespace_range(key));
  while (auto k = stream.next()) {
    if (k->size() < kIdSuffix) continue;
    const std::string_view text = k->substr(0, k->size() - kIdSuffix);
    if (!mmap_host::utf8::is_valid(text)) continue;
    hits.push_back({std::string(text), id_of(*k), tps_pattern::substitution_count(key, text)});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const TpsExactHit& a, const TpsExactHit& b) {
    return a.substitutions < b.substitutions;
  });
  return hits;
}

std::vector<TpsPrefixHit> PrefixIndex::lookup_prefix_shortest_first_tps_readings(
    std::string_view prefix, std::size_t limit) const {
  struct Filed {
    std::size_t text_len;
    std::uint32_t substitutions;
    TpsPrefixHit hit;
  };
  if (prefix.empty() || limit == 0) return {};
  std::vector<Filed> filed;
  const tps_pattern::TpsKeyPattern pattern(prefix, tps_pattern::PatternMode::Prefix);
  scan_length_bands(
      set_, namespace_range(prefix), prefix.size(), pattern, limit,
      [&](std::string_view text, std::uint32_t id) {
        filed.push_back(
            {text.size(), tps_pattern::substitution_count(prefix, text), {std::string(text), id}});
        return true;
      });
  std::stable_sort(filed.begin(), filed.end(), [](const Filed& a, const Filed& b) {
    return std::tie(a.text_len, a.substitutions) < std::tie(b.text_len, b.substitutions);
  });
  std::vector<TpsPrefixHit> hits;
  hits.reserve(std::min(limit, filed.size()));
  for (std::size_t i = 0; i < filed.size() && i < limit; ++i)
    hits.push_back(std::move(filed[i].hit));
  return hits;
}

}  // namespace hoana::lexicon::prefix_index
