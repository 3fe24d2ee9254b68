// Sorting a candidate list as the lexicon does for every keystroke: candidates shaped like the
// lexicon's (four texts and their rank facts), with the mix of spans, kinds, boosts and sources
// of a real list. Each iteration sorts a fresh copy; BM_CopyOnly is that copy alone.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ranking/sort_key.h"

namespace {

using hoana::ranking::sort_key::CandidateKind;
using hoana::ranking::sort_key::RankFacts;

// The end that most generated spans reach, and the target handed to the sort. The two must stay
// the same value for the mix of full and shorter spans to hold.
constexpr std::uint32_t kTargetEnd = 10;

struct Candidate {
  std::string display_text;
  std::string roman;
  std::string canonical_tl;
  std::optional<std::string> hanji;
  RankFacts facts;

  // Handed to the sort as a member pointer, which is how the sort gets at the facts of a type it
  // doesn't know.
  RankFacts rank_facts() const { return facts; }
};

// A fixed linear congruential generator, so every run sorts the same lists.
struct Lcg {
  std::uint64_t state;
  std::uint32_t next(std::uint32_t bound) {
    // Unsigned arithmetic wraps at 64 bits, which is the modulus the generator relies on.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the top 31 bits, since the low bits of such a generator repeat after short cycles. The
    // result lies in 0 to bound - 1, so bound must not be zero.
    return static_cast<std::uint32_t>((state >> 33) % bound);
  }
};

// Every draw advances the one generator, so adding, removing or reordering draws changes all later
// candidates. The seed is fixed and n takes no part in the draws: the list of 20 is the start of
// the list of 200.
std::vector<Candidate> make_candidates(std::size_t n) {
  static constexpr std::array<const char*, 6> kHanji = {"食飯", "食", "飯", "食飽", "食晝", "煮飯"};
  static constexpr std::array<const char*, 6> kRoman = {"tsia̍h-pn̄g", "tsia̍h",     "pn̄g",
                                                        "tsia̍h-pá",  "tsia̍h-tàu", "tsú-pn̄g"};
  static constexpr std::array<std::uint16_t, 6> kSources = {0x1, 0x2, 0x3, 0x40, 0x80, 0x1000};
  Lcg rng{42};
  std::vector<Candidate> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // One index picks from both word arrays, so their entries must stay in the same order.
    const std::uint32_t word = rng.next(kHanji.size());
    RankFacts f;
    f.span_end = rng.next(100) < 85 ? kTargetEnd : 6;
    f.span_start = 2 * rng.next(4);
    const std::uint32_t kind_roll = rng.next(100);
    // A single roll is cut at 80 and 95, giving shares of 80, 15 and 5 in 100; a roll of 87 gives
    // PartialPrefix.
    f.kind = kind_roll < 80   ? CandidateKind::Exact
             : kind_roll < 95 ? CandidateKind::PartialPrefix
                              : CandidateKind::Abbreviation;
    f.is_custom = rng.next(100) < 3;
    // One in ten gets a boost, in steps of 0.05 from 0.05 to 4.0.
    f.frequency_boost = rng.next(100) < 10 ? 0.05 * (1 + rng.next(80)) : 0.0;
    f.frequency = rng.next(100) < 20 ? 0 : rng.next(5000);
    f.score = static_cast<float>(f.frequency) * 1.1F;
    // A custom entry gets 0xFFFF without a draw, as the || stops early; about 5 in 100 of the
    // others get it too.
    f.order_key =
        f.is_custom || rng.next(100) < 5 ? 0xFFFF : static_cast<std::uint16_t>(rng.next(300));
    f.source_flags = f.is_custom ? 0 : kSources[rng.next(kSources.size())];
    const std::uint32_t rank_roll = rng.next(100);
    f.context_rank = rank_roll < 90 ? 2 : (rank_roll < 95 ? 1 : 0);
    out.push_back({kHanji[word], kRoman[word], kRoman[word], std::string(kHanji[word]), f});
  }
  return out;
}

void BM_SortByCandidateKey(benchmark::State& state) {
  // Built before timing and const, so each iteration starts from the same unsorted order.
  const std::vector<Candidate> list = make_candidates(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto sorted =
        hoana::ranking::sort_key::sort_by_candidate_key(list, &Candidate::rank_facts, kTargetEnd);
    benchmark::DoNotOptimize(sorted.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortByCandidateKey)->Arg(20)->Arg(200)->Arg(530);

// Uses the same lists and sizes as BM_SortByCandidateKey, so the two can be subtracted size by
// size; keep their Arg values equal.
void BM_CopyOnly(benchmark::State& state) {
  const std::vector<Candidate> list = make_candidates(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<Candidate> copy = list;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyOnly)->Arg(20)->Arg(200)->Arg(530);

}  // namespace
