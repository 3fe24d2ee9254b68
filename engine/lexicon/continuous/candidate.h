// One candidate type for dictionary records, custom entries and learned phrases; duplicate
// removal and the merge of the user's words into a looked-up list.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/lexicon/continuous/fetch_ctx.h"
#include "engine/lexicon/dictionary_reader.h"
#include "engine/phonetics/input_mode.h"
#include "engine/ranking/context.h"
#include "engine/ranking/score.h"
#include "engine/ranking/sort_key.h"

namespace hoana::lexicon::continuous {

struct RawCandidate {
  std::string display_text;  // the Hanji when there is one, else a roman form
  std::string roman;
  std::string canonical_tl;
  std::optional<std::string> hanji;
  std::uint32_t span_start = 0;
  std::uint32_t span_end = 0;
  double frequency_boost = 0.0;
  float score = 0.0F;
  std::uint32_t frequency = 0;
  std::uint16_t order_key = 0;     // 0xFFFF for user words
  std::uint16_t source_flags = 0;  // after the record source test; 0 for user words
  bool is_custom = false;          // from the user's custom dictionary
  std::uint8_t syllable_count = 1;
  std::uint8_t context_rank = ranking::context::kNeutralRank;
  // How it matched its key: exact, partial prefix or abbreviation.
  ranking::sort_key::CandidateKind kind = ranking::sort_key::CandidateKind::Exact;

  ranking::sort_key::RankFacts rank_facts() const;
  bool operator==(const RawCandidate&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RawCandidate& candidate);

namespace candidate {

// The order key of user words.
inline constexpr std::uint16_t kUserOrderKey = 0xFFFF;

// The user-frequency boost: up to 4 for a word chosen often, fading over 30 days since its last
// use; 0 when it was never used or the clock runs backwards.
double frequency_boost(const ranking::score::FrequencyData& data, std::int64_t now_ms);
// A dictionary record's score: its frequency, 10% more for every syllable beyond the first.
float record_score(std::uint32_t frequency, std::uint8_t syllable_count);

// Where a candidate stands in the input and how it matched its key.
struct Placement {
  std::uint32_t span_start = 0;
  std::uint32_t span_end = 0;
  ranking::sort_key::CandidateKind kind = ranking::sort_key::CandidateKind::Exact;
};

// The word a dictionary record shows: its Hanji, or its reading when it has none.
inline std::string_view display_of(const dictionary_reader::RecordView& record) {
  return record.hanji.empty() ? record.roman : record.hanji;
}

// The rank facts of a dictionary record as record_to_candidate makes them, without copying its
// texts.
ranking::sort_key::RankFacts record_rank_facts(const dictionary_reader::RecordView& record,
                                               std::uint16_t source_flags,
                                               const Placement& placement, const Usage& usage);
// The same with the hash of the record's displayed word made beforehand: the user's rows are
// asked without reading the word's texts, unless they hold the word.
ranking::sort_key::RankFacts record_rank_facts(const dictionary_reader::RecordView& record,
                                               std::uint16_t source_flags,
                                               const Placement& placement, const Usage& usage,
                                               std::size_t display_hash);
RawCandidate record_to_candidate(const dictionary_reader::RecordView& record,
                                 std::uint16_t source_flags, const Placement& placement,
                                 const Usage& usage);
// The same with the record's facts already made by record_rank_facts, so that a list ranked
// by them ranks as its candidates do.
RawCandidate record_to_candidate(const dictionary_reader::RecordView& record,
                                 const ranking::sort_key::RankFacts& facts);
RawCandidate custom_entry_to_candidate(const CustomEntry& entry, const Placement& placement,
                                       const Usage& usage, phonetics::InputMode input_mode);
RawCandidate learned_entry_to_candidate(const LearnedEntry& entry, const Placement& placement,
                                        const Usage& usage);

// Non-empty pieces between "-", " " and tab, clamped to 1..255.
std::uint8_t tl_syllable_count(std::string_view reading);

namespace detail {
// readings[i] is the reading of candidates[i].
void dedupe_by_readings(std::vector<RawCandidate>& candidates,
                        std::span<const std::string_view> readings);

// Which of n items lose to an equal one: of the items that same_key(a, b) finds equal, the one
// of the lowest class_of stays (the earlier on a tie). hash_of must agree with same_key.
template <typename HashOf, typename SameKey, typename ClassOf>
std::vector<bool> duplicate_losers(std::size_t n, const HashOf& hash_of, const SameKey& same_key,
                                   const ClassOf& class_of) {
  std::vector<bool> lost(n, false);
  if (n < 2) return lost;
  // Open addressing over item indexes; each slot holds the current winner of its key.
  constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  std::size_t capacity = 1;
  while (capacity < 2 * n) capacity <<= 1;
  std::vector<std::uint32_t> slots(capacity, kEmpty);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t at = hash_of(i) & (capacity - 1);
    while (slots[at] != kEmpty && !same_key(slots[at], i)) at = (at + 1) & (capacity - 1);
    if (slots[at] == kEmpty) {
      slots[at] = static_cast<std::uint32_t>(i);
    } else if (class_of(i) < class_of(slots[at])) {
      lost[slots[at]] = true;
      slots[at] = static_cast<std::uint32_t>(i);
    } else {
      lost[i] = true;
    }
  }
  return lost;
}

// A hash of a reading, a Hanji text (none when absent) and a span.
std::size_t reading_hanji_span_hash(std::string_view reading, const std::string_view* hanji,
                                    std::uint32_t span_start, std::uint32_t span_end);
}  // namespace detail

// Of the candidates equal in (reading, Hanji, span) the one of the preferred source stays (the
// earlier on a tie); the survivors keep their order.
template <typename ReadingOf>
void dedupe_by_reading(std::vector<RawCandidate>& candidates, const ReadingOf& reading_of) {
  if (candidates.size() < 2) return;
  using Reading = std::invoke_result_t<const ReadingOf&, const RawCandidate&>;
  std::vector<std::string_view> readings;
  readings.reserve(candidates.size());
  if constexpr (std::is_lvalue_reference_v<Reading>) {
    for (const RawCandidate& c : candidates) readings.emplace_back(reading_of(c));
    detail::dedupe_by_readings(candidates, readings);
  } else {
    // Readings made on the fly are kept until the comparison is done.
    std::vector<std::string> owned;
    owned.reserve(candidates.size());
    for (const RawCandidate& c : candidates) owned.emplace_back(reading_of(c));
    for (const std::string& r : owned) readings.emplace_back(r);
    detail::dedupe_by_readings(candidates, readings);
  }
}

// By roman; then, when a custom entry is left, by canonical reading too.
void dedupe_by_roman_hanji_span(std::vector<RawCandidate>& candidates);

// Adds the custom entries that match custom_query_key (partially too unless kind is exact) and
// the learned phrases that the context's pin admits, removes duplicates and sorts.
std::vector<RawCandidate> merge_custom_dedupe_sort(std::vector<RawCandidate> candidates,
                                                   const ContinuousFetchCtx& ctx,
                                                   std::uint32_t target_end,
                                                   std::optional<std::string_view> custom_query_key,
                                                   ranking::sort_key::CandidateKind kind);

}  // namespace candidate
}  // namespace hoana::lexicon::continuous
