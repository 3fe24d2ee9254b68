/*
 * Turns the corpus's pairs of adjacent words into sorted lists of next words. Corpus words are
 * first matched to dictionary records through the frequency index's keys, and each usable pair
 * then adds items under full keys and, where the first word ends in a Han ideograph, under that
 * character. Sorting brings equal items together so that their counts and masks can be merged, and
 * each key's group is then ranked by count and cut to the limit. The merging and the grouping both
 * rely on that sort.
 */
#include "tools/dictbuild/associations.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <unordered_map>

#include "engine/phonetics/unicode.h"
#include "tools/dictbuild/reading_text.h"

namespace hoana::dictbuild {

namespace {

using lexicon::association_reader::AssociationEntry;

// One pair's contribution to one key, before merging.
struct Item {
  std::string key;
  std::uint32_t continuation = 0;  // record index
  std::uint32_t count = 0;
  std::uint16_t mask = 0;
};

std::string_view displayed(const BuildRecord& r) { return r.hanji.empty() ? r.roman : r.hanji; }

// The last character of a text when it is a Han ideograph.
std::string_view last_ideograph(std::string_view text) {
  const std::string_view last =
      text.substr(text.size() - phonetics::unicode::last_code_point(text).length);
  return reading_text::ideograph_count(last) == 1 ? last : std::string_view();
}

}  // namespace

std::uint16_t association_mask(const BuildRecord& first, const BuildRecord& next) {
  const auto mask =
      static_cast<std::uint16_t>((first.source_mask | next.source_mask) & kAssociationSourceBits);
  return mask == 0 ? kAssociationSourceBits : mask;
}

Associations build_associations(const Corpus& corpus, const FrequencyIndex& index,
                                std::span<const BuildRecord> records) {
  std::unordered_map<std::string, std::vector<std::uint32_t>> by_word;
  by_word.reserve(records.size());
  for (std::uint32_t i = 0; i < records.size(); ++i) {
    by_word[index.key(records[i].hanji, records[i].roman)].push_back(i);
  }
  const auto& words = corpus.words();
  // Points into by_word's lists, so by_word must not change from here on; a null pointer marks a
  // word without a record.
  std::vector<const std::vector<std::uint32_t>*> of_word(words.size(), nullptr);
  for (std::size_t w = 0; w < words.size(); ++w) {
    auto found = by_word.find(index.key(words[w].hanji, words[w].reading));
    if (found != by_word.end()) of_word[w] = &found->second;
  }
  const auto best = [&](const std::vector<std::uint32_t>& ids) {
    // Equal order keys fall back to the lower record index, which keeps the choice deterministic.
    // The list must not be empty; by_word holds none that is.
    return *std::ranges::min_element(
        ids, {}, [&](std::uint32_t i) { return std::pair(records[i].order_key, i); });
  };

  Associations out;
  std::vector<Item> items;
  for (const CorpusPair& pair : corpus.pairs()) {
    const auto* firsts = of_word[pair.first];
    const auto* seconds = of_word[pair.second];
    if (firsts == nullptr || seconds == nullptr) {
      ++out.pairs_without_record;
      continue;
    }
    const std::uint32_t next = best(*seconds);
    std::uint16_t any = 0;
    for (std::uint32_t first : *firsts) {
      const std::uint16_t mask = association_mask(records[first], records[next]);
      any |= mask;
      const BuildRecord& r = records[first];
      items.push_back(
          {lexicon::association_reader::word_key(displayed(r), r.roman), next, pair.count, mask});
    }
    ++out.pairs_used;
    const std::string_view last = last_ideograph(words[pair.first].hanji);
    // Added once per pair, outside the loop, so a first word with several records does not
    // multiply the count; its mask joins those of all these records.
    if (!last.empty()) items.push_back({std::string(last), next, pair.count, any});
  }

  // One entry per key and continuation, whatever spellings the corpus used.
  std::ranges::sort(items, {}, [](const Item& i) { return std::tie(i.key, i.continuation); });
  std::vector<Item> merged;
  for (Item& item : items) {
    if (!merged.empty() && merged.back().key == item.key &&
        merged.back().continuation == item.continuation) {
      Item& m = merged.back();
      // Adds in 64 bits and stops at the 32-bit maximum, so 4294967290 + 10 gives 4294967295
      // instead of wrapping to a small count.
      m.count = static_cast<std::uint32_t>(std::min<std::uint64_t>(
          std::uint64_t{m.count} + item.count, std::numeric_limits<std::uint32_t>::max()));
      m.mask |= item.mask;
    } else {
      merged.push_back(std::move(item));
    }
  }

  for (std::size_t start = 0; start < merged.size();) {
    std::size_t end = start;
    while (end < merged.size() && merged[end].key == merged[start].key) ++end;
    // A group whose key is longer than 255 bytes is left out entirely.
    if (merged[start].key.size() <= 255) {
      // Stable, so that continuations with equal counts stay in record order.
      std::stable_sort(merged.begin() + static_cast<std::ptrdiff_t>(start),
                       merged.begin() + static_cast<std::ptrdiff_t>(end),
                       [](const Item& a, const Item& b) { return a.count > b.count; });
      AssociationKey key{merged[start].key, {}};
      for (std::size_t i = start; i < end && key.entries.size() < kMaxContinuations; ++i) {
        const BuildRecord& r = records[merged[i].continuation];
        key.entries.push_back(
            AssociationEntry{std::string(displayed(r)), r.roman, merged[i].count, merged[i].mask});
      }
      // Groups are visited in sorted order, which leaves keys ascending.
      out.keys.push_back(std::move(key));
    }
    start = end;
  }
  return out;
}

}  // namespace hoana::dictbuild
