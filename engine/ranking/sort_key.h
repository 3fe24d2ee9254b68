// The total order in which candidates are offered, and the sort that applies it. The ranking
// code knows a candidate only through its RankFacts, so every candidate type sorts the same way.
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/ranking/context.h"

namespace hoana::ranking::sort_key {

// How a candidate matched its key.
enum class CandidateKind : std::uint8_t { Exact = 0, PartialPrefix = 1, Abbreviation = 2 };

// The values of one candidate that its sort key reads.
struct RankFacts {
  std::uint32_t span_start = 0;
  std::uint32_t span_end = 0;
  double frequency_boost = 0.0;
  float score = 0.0F;
  std::uint32_t frequency = 0;
  std::uint16_t order_key = 0;     // 0xFFFF for user entries
  std::uint16_t source_flags = 0;  // dictionary-source bits
  // How it matched its key.
  CandidateKind kind = CandidateKind::Exact;
  std::uint8_t context_rank = context::kNeutralRank;
  bool is_custom = false;  // from the user's custom dictionary
};

// 0 for a custom entry, else 1 kautian, 2 hoanatv, 3 stti, 4 kungge by the first of their bits
// set, 5 for anything else. Also decides which of two duplicate candidates survives.
std::uint8_t source_class(bool is_custom, std::uint16_t source_flags);

// Compared field by field in declaration order; the first difference decides. Ascending key
// order is the order of offering.
struct CandidateSortKey {
  bool span_end_mismatch;     // false first
  bool is_abbreviation;       // false first
  std::uint8_t boost_tier;    // 0 boosted, 1 custom, 2 other
  CandidateKind kind;         // ascending
  double frequency_boost;     // descending by IEEE 754 total order; NaN as the lowest finite
  std::uint8_t context_rank;  // ascending
  std::uint16_t order_key;    // ascending
  double score;               // descending by IEEE 754 total order; NaN as the lowest finite
  std::uint32_t frequency;    // descending
  std::uint32_t span_len;     // descending; 0 when the span is reversed
  std::uint8_t source_class;  // ascending
  std::uint32_t position;     // ascending: index in the list before sorting

  CandidateSortKey(const RankFacts& facts, std::uint32_t target_end, std::uint32_t index);
  // The same key with context_rank fixed at the neutral rank.
  static CandidateSortKey without_context(const RankFacts& facts, std::uint32_t target_end,
                                          std::uint32_t index);

  friend std::strong_ordering operator<=>(const CandidateSortKey& a, const CandidateSortKey& b);
  friend bool operator==(const CandidateSortKey& a, const CandidateSortKey& b);
};

namespace detail {
// Ascending: insertion sort up to 20 keys, a sort of packed keys above; equal keys keep their
// order.
void sort_keys(std::vector<CandidateSortKey>& keys);
// The `count` smallest keys ascending at the front, the others after them in no set order.
void sort_first_keys(std::vector<CandidateSortKey>& keys, std::size_t count);
}  // namespace detail

// A callable that yields the RankFacts of one candidate; a member function pointer such as
// &RawCandidate::rank_facts will do.
template <typename F, typename Candidate>
concept FactsOf = std::invocable<const F&, const Candidate&> &&
    std::convertible_to<std::invoke_result_t<const F&, const Candidate&>, RankFacts>;

// The candidates in ascending key order. Keys are built once per candidate; candidates are
// moved, never copied.
template <typename Candidate, FactsOf<Candidate> F>
std::vector<Candidate> sort_by_candidate_key(std::vector<Candidate> candidates, const F& facts_of,
                                             std::uint32_t target_end) {
  if (candidates.size() < 2) return candidates;
  std::vector<CandidateSortKey> keys;
  keys.reserve(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    keys.emplace_back(std::invoke(facts_of, std::as_const(candidates[i])), target_end,
                      static_cast<std::uint32_t>(i));
  }
  detail::sort_keys(keys);
  // Apply the order in place, cycle by cycle: no second list of candidates to allocate. A key
  // whose candidate is in its place gets its own index as position.
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    if (keys[i].position == i) continue;
    Candidate held = std::move(candidates[i]);
    std::uint32_t slot = i;
    while (keys[slot].position != i) {
      const std::uint32_t from = keys[slot].position;
      candidates[slot] = std::move(candidates[from]);
      keys[slot].position = slot;
      slot = from;
    }
    candidates[slot] = std::move(held);
    keys[slot].position = slot;
  }
  return candidates;
}

}  // namespace hoana::ranking::sort_key
