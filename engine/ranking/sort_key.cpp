/*
 * Turns the ranking facts of each candidate into a key and sorts lists of such keys, best first.
 * The constructor settles everything that needs a decision, such as tiers, NaN and span length, so
 * that comparing is a plain walk over fields. Short full sorts use operator<=> directly, while
 * longer or partial ones compare packed integer forms of the keys. Both routes must give the same
 * order, so a change to the field order or direction in operator<=> has to be made in pack as
 * well.
 */
#include "engine/ranking/sort_key.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <compare>
#include <limits>

namespace hoana::ranking::sort_key {
namespace {

constexpr std::uint16_t kKautian = 0x1;
constexpr std::uint16_t kHoanatv = 0x2;
constexpr std::uint16_t kKungge = 0x40;
constexpr std::uint16_t kStti = 0x80;

constexpr std::size_t kInsertionSortMax = 20;

// In the total order a positive NaN lies above +infinity, so a descending sort would put it first.
// Mapping it to the lowest finite double places it after every other finite value.
double nan_as_lowest(double value) {
  return std::isnan(value) ? std::numeric_limits<double>::lowest() : value;
}

// std::strong_order on doubles is the IEEE 754 total order: -0.0 sorts below +0.0.
std::strong_ordering descending_total(double a, double b) { return std::strong_order(b, a); }

}  // namespace

std::uint8_t source_class(bool is_custom, std::uint16_t source_flags) {
  if (is_custom) return 0;
  // The array order is the preference, not the bit values: flags 0xC0 hold both kStti and kKungge,
  // and kStti is met first at index 2, giving class 3. With none of the four bits set the class is
  // 5, behind them all.
  static constexpr std::array<std::uint16_t, 4> kPreferred = {kKautian, kHoanatv, kStti, kKungge};
  for (std::size_t i = 0; i < kPreferred.size(); ++i) {
    if ((source_flags & kPreferred[i]) != 0) return static_cast<std::uint8_t>(i + 1);
  }
  return static_cast<std::uint8_t>(kPreferred.size() + 1);
}

// A positive boost gives tier 0 even to a custom entry; without one, custom entries get tier 1 and
// others tier 2. A span whose end is not past its start gets length 0, since the unsigned
// subtraction would otherwise wrap to a huge length.
CandidateSortKey::CandidateSortKey(const RankFacts& facts, std::uint32_t target_end,
                                   std::uint32_t index)
    : span_end_mismatch(facts.span_end != target_end),
      is_abbreviation(facts.kind == CandidateKind::Abbreviation),
      // A NaN boost is not > 0, so it never reaches the boosted tier.
      boost_tier(facts.frequency_boost > 0.0 ? 0 : (facts.is_custom ? 1 : 2)),
      kind(facts.kind),
      frequency_boost(nan_as_lowest(facts.frequency_boost)),
      context_rank(facts.context_rank),
      order_key(facts.order_key),
      score(nan_as_lowest(static_cast<double>(facts.score))),
      frequency(facts.frequency),
      span_len(facts.span_end > facts.span_start ? facts.span_end - facts.span_start : 0),
      source_class(sort_key::source_class(facts.is_custom, facts.source_flags)),
      position(index) {}

CandidateSortKey CandidateSortKey::without_context(const RankFacts& facts, std::uint32_t target_end,
                                                   std::uint32_t index) {
  CandidateSortKey key(facts, target_end, index);
  // With the same neutral rank in every key built this way, the context step ties and the later
  // fields decide.
  key.context_rank = context::kNeutralRank;
  return key;
}

// The first differing field decides. Comparisons with b on the left, and those through
// descending_total, put larger values first; the others put smaller values first.
std::strong_ordering operator<=>(const CandidateSortKey& a, const CandidateSortKey& b) {
  if (auto c = a.span_end_mismatch <=> b.span_end_mismatch; c != 0) return c;
  if (auto c = a.is_abbreviation <=> b.is_abbreviation; c != 0) return c;
  if (auto c = a.boost_tier <=> b.boost_tier; c != 0) return c;
  if (auto c = a.kind <=> b.kind; c != 0) return c;
  if (auto c = descending_total(a.frequency_boost, b.frequency_boost); c != 0) return c;
  if (auto c = a.context_rank <=> b.context_rank; c != 0) return c;
  if (auto c = a.order_key <=> b.order_key; c != 0) return c;
  if (auto c = descending_total(a.score, b.score); c != 0) return c;
  if (auto c = b.frequency <=> a.frequency; c != 0) return c;
  if (auto c = b.span_len <=> a.span_len; c != 0) return c;
  if (auto c = a.source_class <=> b.source_class; c != 0) return c;
  return a.position <=> b.position;
}

// Defined through the ordering so that the two agree: scores of -0.0 and +0.0 make keys unequal,
// although == on the doubles would call them the same.
bool operator==(const CandidateSortKey& a, const CandidateSortKey& b) { return (a <=> b) == 0; }

namespace detail {
namespace {

// A key as six words whose lexicographic order is the key's order, and its place in the list:
// long lists compare keys many times, and words compare without branching on each field.
struct PackedKey {
  std::array<std::uint64_t, 6> words;
  std::uint32_t index;

  friend bool operator<(const PackedKey& a, const PackedKey& b) {
    for (std::size_t i = 0; i < a.words.size(); ++i) {
      if (a.words[i] != b.words[i]) return a.words[i] < b.words[i];
    }
    // Settles fully equal keys by their place in the input, because neither std::sort nor
    // std::partial_sort is stable.
    return a.index < b.index;
  }
};

// Ascending in the IEEE 754 total order, as std::strong_order orders doubles.
std::uint64_t total_order_bits(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  // Setting the sign bit lifts non-negative values above all negative ones, and inverting
  // negatives reverses their magnitude order. So +0.0 becomes 0x8000000000000000 and -0.0 becomes
  // 0x7FFFFFFFFFFFFFFF, just below it.
  return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

// Earlier fields take the higher bits, so comparing a word compares its fields in turn.
// Complementing a value makes larger ones sort first: a 32-bit frequency of 5 packs as 0xFFFFFFFA,
// below the 0xFFFFFFFC of 3.
PackedKey pack(const CandidateSortKey& k, std::uint32_t index) {
  return {
      {
          (std::uint64_t{k.span_end_mismatch} << 24) | (std::uint64_t{k.is_abbreviation} << 16) |
              (std::uint64_t{k.boost_tier} << 8) | static_cast<std::uint8_t>(k.kind),
          ~total_order_bits(k.frequency_boost),
          (std::uint64_t{k.context_rank} << 16) | k.order_key,
          ~total_order_bits(k.score),
          (std::uint64_t{~k.frequency} << 32) | ~k.span_len,
          (std::uint64_t{k.source_class} << 32) | k.position,
      },
      index};
}

// Sorts the first `count` keys into place (all when count is at least their number); the
// others follow in no set order.
void sort_packed(std::vector<CandidateSortKey>& keys, std::size_t count) {
  std::vector<PackedKey> packed;
  packed.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    packed.push_back(pack(keys[i], static_cast<std::uint32_t>(i)));
  }
  if (count < packed.size()) {
    std::partial_sort(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(count),
                      packed.end());
  } else {
    std::sort(packed.begin(), packed.end());
  }
  // The packed forms cannot be turned back into keys, so the result is copied from the untouched
  // input through the saved indexes.
  std::vector<CandidateSortKey> sorted;
  sorted.reserve(keys.size());
  for (const PackedKey& p : packed) sorted.push_back(keys[p.index]);
  keys.swap(sorted);
}

}  // namespace

void sort_keys(std::vector<CandidateSortKey>& keys) {
  if (keys.size() > kInsertionSortMax) {
    sort_packed(keys, keys.size());
    return;
  }
  for (std::size_t i = 1; i < keys.size(); ++i) {
    CandidateSortKey moving = keys[i];
    std::size_t j = i;
    // The strict comparison stops at an equal key, which keeps equal keys in input order, as the
    // index does in the packed sort.
    for (; j > 0 && moving < keys[j - 1]; --j) keys[j] = keys[j - 1];
    keys[j] = moving;
  }
}

// A count that covers the whole list becomes a full sort, so that short lists still take the
// insertion path.
void sort_first_keys(std::vector<CandidateSortKey>& keys, std::size_t count) {
  if (count >= keys.size()) {
    sort_keys(keys);
    return;
  }
  sort_packed(keys, count);
}

}  // namespace detail
}  // namespace hoana::ranking::sort_key
