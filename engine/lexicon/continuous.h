// Candidate lookups for continuous input: the best word of one span, the lists at the caret,
// abbreviations, completions of a partly typed word, homophones and the compound check. All of
// them read the installed readers of the fetch context and keep no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lexicon/continuous/candidate.h"
#include "engine/lexicon/continuous/fetch_ctx.h"
#include "engine/lexicon/continuous/tone_pin.h"

namespace hoana::lexicon::continuous {

// A dictionary key (family ":" face) and the span of the input it consumes. The key text is
// borrowed.
struct SpanKey {
  std::string_view key;
  std::uint32_t span_start = 0;
  std::uint32_t span_end = 0;
};

// The barriers of a phonetic-symbol key: byte offsets into it at which a symbol matches only
// itself and the syllable-final members of its ambiguity family.
using RestrictedOffsets = std::span<const std::size_t>;

// Partial-prefix lookups read at most this many dictionary keys.
inline constexpr std::size_t kPartialPrefixKeyLimit = 500;
// The bounded partial-prefix lookup returns at most this many candidates.
inline constexpr std::size_t kPartialPrefixCandidateLimit = 30;

struct BestCandidate {
  RawCandidate candidate;
  // The smallest order key among the dictionary candidates that passed; 0xFFFF when none did.
  std::uint16_t best_order_key = candidate::kUserOrderKey;
};

// The user words that the caller already matched to one span.
struct MatchedUserWords {
  std::span<const CustomEntry* const> custom;
  std::span<const LearnedEntry* const> learned;
};

// The best single candidate of one span among its exact dictionary matches and the user words
// the caller already matched to it. The context ranks may pick another word, but only one of
// the same syllable count.
std::optional<BestCandidate> best_candidate_for_key_with_barriers(const SpanKey& span_key,
                                                                  RestrictedOffsets barriers,
                                                                  const TonePin& pin,
                                                                  const MatchedUserWords& matched,
                                                                  const ContinuousFetchCtx& ctx);
// The same, with the displayed word of every candidate it ranked appended to `displays` (some
// more than once): of the usage rows and context ranks it reads only those of these words, under
// any reading, and of the clock only what the decay of their usage rows reads.
std::optional<BestCandidate> best_candidate_for_key_with_barriers(
    const SpanKey& span_key, RestrictedOffsets barriers, const TonePin& pin,
    const MatchedUserWords& matched, const ContinuousFetchCtx& ctx,
    std::vector<std::string>& displays);

// The exact candidates of every key, with the user words of the whole input merged in, without
// duplicates and sorted. The i-th key has the i-th barriers and pin; keys beyond either list get
// no barriers and a free pin.
std::vector<RawCandidate> fetch_candidates_for_keys_with_barriers(
    std::span<const SpanKey> keys, std::span<const std::vector<std::size_t>> barriers,
    std::span<const TonePin> pins, std::uint32_t target_end, const ContinuousFetchCtx& ctx);

// abbrev_key: family "-abbrev:" initials. Dictionary words and custom entries with those
// initials: all of them, or the first `limit`.
std::vector<RawCandidate> fetch_abbrev_candidates(std::string_view abbrev_key,
                                                  std::uint32_t target_end,
                                                  const ContinuousFetchCtx& ctx,
                                                  std::optional<std::size_t> limit = std::nullopt);

// Words whose reading the span key only begins: the typed text stops inside their last
// syllable. At most kPartialPrefixKeyLimit dictionary words, plus the user's.
std::vector<RawCandidate> fetch_partial_prefix_candidates_unbounded(const SpanKey& span_key,
                                                                    std::uint32_t target_end,
                                                                    const ContinuousFetchCtx& ctx);
// The first `limit` of the unbounded list.
std::vector<RawCandidate> fetch_partial_prefix_candidates(
    const SpanKey& span_key, std::uint32_t target_end, const ContinuousFetchCtx& ctx,
    std::size_t limit = kPartialPrefixCandidateLimit);

// The displayed words of the key's exact candidates in lookup order, duplicates included.
std::vector<std::string> homophone_words_for_key(std::string_view key,
                                                 RestrictedOffsets restricted_offsets,
                                                 const TonePin& pin, std::uint32_t span_start,
                                                 std::uint32_t span_end,
                                                 const ContinuousFetchCtx& ctx);

// Whether hanji is one dictionary word of exactly syllable_count syllables (never for fewer
// than two). No source filter applies.
bool compound_hanji_exists(std::string_view hanji, std::uint8_t syllable_count,
                           const prefix_index::PrefixIndex& prefix_index,
                           const dictionary_reader::DictionaryReader& dictionary);

}  // namespace hoana::lexicon::continuous
