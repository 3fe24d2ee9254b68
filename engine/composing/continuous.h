// The best reading of the whole continuous buffer: the cheapest chain of spans over its shadow,
// each span one word or, failing that, unknown syllables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/composing/lattice_walker.h"
#include "engine/composing/shadow.h"
#include "engine/lexicon/continuous.h"
#include "engine/text/text_map.h"

namespace hoana::composing::continuous {

using lexicon::continuous::ContinuousFetchCtx;
using lexicon::continuous::RawCandidate;

struct EdgeLookup {
  std::string toneless;  // the span without tones
  shadow::SpanKey key;
};

// One lattice edge's lookup where the span lies in the raw text; no lookup when the span has
// no key.
struct EdgeRef {
  const EdgeLookup* lookup = nullptr;
  std::uint32_t raw_start = 0;
  std::uint32_t raw_end = 0;
};

// The lookups of a lattice's edges, in its order. They point into the kept keys, or into `own`
// when nothing is kept: read them while both live.
struct EdgeLookups {
  std::vector<EdgeRef> edges;
  std::deque<EdgeLookup> own;
};

// What the walk asks of the dictionary for one span (none: no word reads it); the composition's
// cache stands in for the lexicon call when it has the answer. The answer lives as long as
// the cache.
using BestCandidateLookup = std::function<const lexicon::continuous::BestCandidate*(
    const lexicon::continuous::SpanKey&, const shadow::SpanKey&,
    const lexicon::continuous::MatchedUserWords&)>;

std::optional<EdgeLookup> edge_lookup(const shadow::ShadowLattice& lattice, std::size_t start,
                                      std::size_t end, shadow::InputMode mode);

// The edge lookups of one input mode's spans by everything their keys read (text, separators
// and, romanised, double hyphens and one-syllable segments).
using EdgeKeys = text::TextMap<std::optional<EdgeLookup>>;

// The lookup of one edge by its kept key, made and kept when missing.
EdgeRef edge_ref(const shadow::ShadowLattice& lattice, std::size_t start, std::size_t end,
                 shadow::InputMode mode, EdgeKeys& keys, std::string& context);

// One per edge of the lattice, in its order. keys: kept from earlier lattices, or none.
EdgeLookups edge_lookups(const shadow::ShadowLattice& lattice, shadow::InputMode mode,
                         EdgeKeys* keys = nullptr);

// What a walk read for one edge: the span's best word, or else the syllables of the unknown
// span (none when they do not cover it), and what it made of them: whether a way goes through
// the edge, the edge's cost and the figures of its node. Kept by callers that walk a like
// lattice again with the same user words.
struct EdgeRead {
  bool known = false;
  const lexicon::continuous::BestCandidate* best = nullptr;
  std::optional<std::size_t> unknown;
  bool passable = false;
  double cost = 0.0;
  std::size_t chars = 0;  // of the toneless span, at least 1
  std::uint16_t figure = 0xFFFF;
  std::uint8_t syllables = 1;  // of unknown syllables
};

// The syllable count of an unknown span (none when syllables do not cover it), by the span's
// text and separators; they depend on nothing else while the inventory and mode stay the same.
using UnknownCounts = text::TextMap<std::optional<std::size_t>>;

// lookup: none calls the lexicon directly. syllable_ends: kept from earlier walks, or none.
// edges: the lattice's edge lookups when the caller has them already, or none.
// unknown_counts: kept from earlier walks, or none. reads: one per edge, read from where known
// and kept there where read; kept apart for each set of user rows.
std::optional<lattice::walker::BestPath> walk_buffer(
    const shadow::ShadowLattice& lattice, const shadow::SyllableInventory& inventory,
    const ContinuousFetchCtx& ctx, const BestCandidateLookup& lookup = {},
    syllabifier::SingleEnds::Shared* syllable_ends = nullptr, const EdgeLookups* edges = nullptr,
    UnknownCounts* unknown_counts = nullptr, std::vector<EdgeRead>* reads = nullptr);

// Equal once spaces and hyphens are removed from both.
bool roman_reading_eq(std::string_view a, std::string_view b);
// 0 lower case or no letter, 1 only the first letter upper case, 2 all letters upper case.
std::uint8_t raw_segment_letter_case(std::string_view text);
// Completions of the whole text as a partly typed word, in the case the user typed it.
std::vector<RawCandidate> fetch_via_lexicon_partial_inner_impl(std::string_view text,
                                                               std::size_t consumed,
                                                               shadow::InputMode mode,
                                                               const ContinuousFetchCtx& ctx,
                                                               bool bounded);

}  // namespace hoana::composing::continuous
