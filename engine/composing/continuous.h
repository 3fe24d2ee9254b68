// The best reading of the whole continuous buffer: the cheapest chain of spans over its shadow,
// each span one word or, failing that, unknown syllables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/composing/edges.h"
#include "engine/composing/kept/walk_reads.h"
#include "engine/composing/lattice_walker.h"
#include "engine/composing/shadow.h"
#include "engine/composing/span_user_words.h"
#include "engine/lexicon/continuous.h"

namespace hoana::composing::continuous {

using lexicon::continuous::ContinuousFetchCtx;
using lexicon::continuous::RawCandidate;

// What the walk asks of the dictionary for one span (none: no word reads it); a kept answer
// stands in for the lexicon call when there is one. The answer lives as long as what keeps it.
using BestCandidateLookup = std::function<const lexicon::continuous::BestCandidate*(
    const lexicon::continuous::SpanKey&, const shadow::SpanKey&,
    const lexicon::continuous::MatchedUserWords&)>;

// What a walk takes from earlier walks instead of reading it again; each part may be absent.
struct WalkKept {
  // A span's best word; none (or empty): the lexicon is asked and nothing is kept.
  const BestCandidateLookup* best = nullptr;
  kept::SingleEnds::Shared* syllable_ends = nullptr;
  // The lattice's edge lookups when the caller has them already.
  const EdgeLookups* edges = nullptr;
  kept::UnknownCounts* unknown_counts = nullptr;
  // One per edge: read from where known and kept there where read; kept apart for each set of
  // user rows.
  std::vector<kept::EdgeRead>* reads = nullptr;
};

std::optional<lattice::walker::BestPath> walk_buffer(
    const shadow::ShadowLattice& lattice, const shadow::SyllableInventory& inventory,
    const ContinuousFetchCtx& ctx, const WalkKept& earlier = {},
    const api::SpanUserWords* span_words = nullptr);

// Equal once spaces and hyphens are removed from both.
bool roman_reading_eq(std::string_view a, std::string_view b);
// 0 lower case or no letter, 1 only the first letter upper case, 2 all letters upper case.
std::uint8_t raw_segment_letter_case(std::string_view text);
// Completions of the whole text as a partly typed word, in the case the user typed it: all of
// them, or the first `limit`. `whole` is the text's span key, as whole_buffer_span_key(text,
// mode, nullptr) makes it: a long text's costs as much as the completions.
std::vector<RawCandidate> fetch_via_lexicon_partial_inner_impl(
    std::string_view text, const std::optional<shadow::SpanKey>& whole, std::size_t consumed,
    shadow::InputMode mode, const ContinuousFetchCtx& ctx, std::optional<std::size_t> limit);

}  // namespace hoana::composing::continuous
