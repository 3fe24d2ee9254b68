/*
 * Finds the best chain of words for phonetic symbols and maps it back to raw byte spans. A lattice
 * of possible syllable spans is built over a shadow of the text, each edge gets its lookup key,
 * the user's usage is read for the words those keys find, and the walk picks a path whose spans
 * become segments. Offsets in the lattice are shadow offsets; raw_offsets translates them, and
 * mixing the two breaks the spans. The remaining functions serve reuse: they tell where syllables
 * are closed and which old segments survive an edit.
 */
#include <algorithm>

#include "engine/composing/continuous.h"
#include "engine/composing/conversion.h"
#include "engine/composing/derived.h"
#include "engine/composing/kept/conversion_lookups.h"
#include "engine/composing/lexicon_read.h"
#include "engine/phonetics/tps.h"
#include "engine/ranking/context.h"
#include "engine/text/utf8.h"

namespace hoana::composing::conversion {

namespace {

using lexicon::continuous::BestCandidate;
using lexicon::continuous::ContinuousFetchCtx;
using phonetics::InputMode;

// The first position from p on that holds no space, or the end of raw; a p beyond the end is
// clamped.
std::size_t spaces_from(std::string_view raw, std::size_t p) {
  std::size_t q = std::min(p, raw.size());
  while (q < raw.size() && raw[q] == ' ') ++q;
  return q;
}

// The cache's lattice of text (closing ends and conversion read the same one), else one of own.
const shadow::ShadowLattice& lattice_of(
    std::string_view text, const lexicon::syllable_inventory::SyllableInventory& inventory,
    kept::ConversionLookups* cache, std::optional<shadow::ShadowLattice>& own) {
  // The reference points into the cache or into own, so the caller's own must outlive every use of
  // the lattice.
  if (cache != nullptr) return cache->lattice_for(text, inventory);
  return own.emplace(shadow::build_shadow_lattice_with_barriers(text, inventory, InputMode::Tps));
}

// Custom and learned entries are left empty, so this context offers the dictionary's words and the
// given usage rows only. The whole-buffer key and its tone pin are set together, or both left at
// their empty values.
ContinuousFetchCtx context_for(const lexicon::handle::EngineState& state,
                               const ranking::score::FrequencyMap& rows,
                               const ranking::context::ContextRanks& ranks,
                               const std::optional<shadow::SpanKey>& whole, std::uint32_t mask,
                               std::int64_t now_ms) {
  ContinuousFetchCtx ctx{.custom_query_key = whole ? std::optional(whole->key) : std::nullopt,
                         .tone_pin = whole ? whole->tone_pin : lexicon::continuous::TonePin(),
                         .frequencies = rows,
                         .context_ranks = ranks,
                         .custom_entries = {},
                         .learned_entries = {},
                         .prefix_index = state.prefix_index,
                         .dictionary = state.dictionary,
                         .now_ms = now_ms,
                         .enabled_sources_bitmask = mask,
                         .input_mode = InputMode::Tps};
  return ctx;
}

std::optional<std::vector<ConvertedSegment>> convert_under(
    const lexicon::handle::EngineState& state, std::string_view raw, std::size_t end,
    std::uint32_t mask, ConversionFrequency* frequency, kept::ConversionLookups* cache) {
  // The end is checked before the cache is touched, so a failing call leaves the cache as it was.
  if (!state.syllables || end > raw.size()) return std::nullopt;
  const std::string_view text = raw.substr(0, end);
  // Must come before lattice_of and the other cache reads, since it tells the cache which
  // installed dictionary, mask and mode they are for.
  if (cache != nullptr) cache->use_for(state.install_serial, mask, InputMode::Tps);
  std::optional<shadow::ShadowLattice> own;
  const shadow::ShadowLattice& lattice = lattice_of(text, *state.syllables, cache, own);
  // A shadow that stops short of the end could only give a path over part of the text, so there is
  // no conversion at all.
  if (lattice.raw_offsets.empty() || lattice.raw_offsets.back() != end) return std::nullopt;
  const std::optional<shadow::SpanKey> whole =
      shadow::whole_buffer_span_key(text, InputMode::Tps, nullptr);
  const ranking::context::ContextRanks ranks;
  ranking::score::FrequencyMap rows;
  std::int64_t now_ms = 0;
  const continuous::EdgeLookups edges =
      cache != nullptr ? kept::edge_lookups(lattice, InputMode::Tps, cache->edge_keys)
                       : continuous::edge_lookups(lattice, InputMode::Tps);
  // Usage is read in two steps because the words must be known first: a context with empty rows
  // and time 0 collects the homophones of each edge, then one call fetches the rows for all of
  // them. Without a frequency reader the rows stay empty and the time 0.
  if (frequency != nullptr) {
    const ranking::score::FrequencyMap none;
    const ContinuousFetchCtx plain = context_for(state, none, ranks, whole, mask, 0);
    std::vector<std::string> words;
    text::TextMap<bool> seen;
    for (const continuous::EdgeRef& edge : edges.edges) {
      // An edge whose span has no key has nothing to look up.
      if (edge.lookup == nullptr) continue;
      const shadow::SpanKey& span = edge.lookup->key;
      const auto lookup = [&] {
        return lexicon::continuous::homophone_words_for_key(
            span.key, span.key_boundaries, span.tone_pin, edge.raw_start, edge.raw_end, plain);
      };
      std::vector<std::string> found =
          cache != nullptr ? cache->homophones_for(edge, lookup) : lookup();
      for (std::string& word : found) {
        // The same word can be found under several edges; it is asked for once, in the order first
        // met.
        if (seen.emplace(word, true).second) words.push_back(std::move(word));
      }
    }
    rows = frequency->rows_for_words(words);
    now_ms = static_cast<std::int64_t>(frequency->now_ms());
  }
  // The cache receives this call's rows before best_lookup is asked of it below, and it must be
  // given them even when they are empty.
  if (cache != nullptr) cache->use_rows(rows);
  const ContinuousFetchCtx ctx = context_for(state, rows, ranks, whole, mask, now_ms);
  // Declared outside the branch because earlier keeps pointers to it and to edges; both have to
  // live until the walk returns.
  continuous::BestCandidateLookup kept_best;
  continuous::WalkKept earlier;
  if (cache != nullptr) {
    // Without the user's rows there are none to change: the words would never be asked.
    kept_best = cache->best_lookup(ctx, frequency != nullptr);
    earlier = {.best = &kept_best,
               .syllable_ends = &cache->syllable_ends,
               .edges = &edges,
               .unknown_counts = &cache->unknown_counts};
  } else {
    earlier.edges = &edges;
  }
  const std::optional<lattice::walker::BestPath> path =
      continuous::walk_buffer(lattice, *state.syllables, ctx, earlier);
  if (!path) return std::nullopt;
  std::vector<ConvertedSegment> segments;
  std::size_t previous_end = 0;
  // spans and choices run in parallel: choice i is the word taken for span i.
  for (std::size_t i = 0; i < path->spans.size(); ++i) {
    const lattice::walker::EdgeChoice& choice = path->choices[i];
    ConvertedSegment segment;
    // Starting where the last segment ended, rather than at the span's own start, makes the
    // segments chain from 0 without gaps. If the first span ends at raw offset 6 and one space
    // follows, it becomes [0, 7) and the next starts at 7. Spaces are sought in raw, not in text,
    // so those typed right after the end are taken in too.
    segment.start = previous_end;
    // Typed spaces belong to the syllable before them.
    segment.end = spaces_from(raw, lattice.raw_offsets[path->spans[i].second]);
    segment.display =
        choice.hanji
            ? *choice.hanji
            : derived::without_spaces(raw.substr(segment.start, segment.end - segment.start));
    segment.association = choice.canonical;
    segment.hanji = choice.hanji;
    segment.syllable_count = choice.syllable_count;
    previous_end = segment.end;
    segments.push_back(std::move(segment));
  }
  return segments;
}

}  // namespace

std::optional<std::vector<ConvertedSegment>> convert(std::string_view raw,
                                                     std::optional<std::size_t> end,
                                                     std::uint32_t mask,
                                                     ConversionFrequency* frequency,
                                                     kept::ConversionLookups* cache) {
  if (!end) return std::nullopt;
  // The whole conversion runs inside the read, so the dictionary state it refers to stays in place
  // until the segments are built. Either the read or the conversion itself can yield none.
  auto converted = lexicon_read::with_lexicon([&](const lexicon::handle::EngineState& state) {
    return convert_under(state, raw, *end, mask, frequency, cache);
  });
  if (!converted) return std::nullopt;
  return std::move(*converted);
}

std::vector<std::size_t> closing_ends(
    std::string_view raw, const lexicon::syllable_inventory::SyllableInventory& inventory,
    kept::ConversionLookups* cache) {
  std::optional<shadow::ShadowLattice> own;
  const shadow::ShadowLattice& lattice = lattice_of(raw, inventory, cache, own);
  std::vector<std::size_t> ends;
  for (const auto& edge : lattice.edges) {
    // e is an offset in the shadow; p is the same place in raw, and q lies past the spaces typed
    // there.
    const std::size_t e = edge.second;
    const std::size_t p = lattice.raw_offsets[e];
    const std::size_t q = spaces_from(raw, p);
    // A tone mark closes its syllable by itself. It is looked for in the shadow, which e indexes.
    const bool toned =
        e > 0 &&
        phonetics::tps::is_tps_tone_mark(
            text::utf8::decode_at(lattice.shadow, text::utf8::sequence_start(lattice.shadow, e))
                .code_point);
    const bool separator = std::find(lattice.separators.begin(), lattice.separators.end(), e) !=
                           lattice.separators.end();
    if (separator) {
      // A separator alone does not close an untoned syllable; a typed space does. For one ending
      // at 6 with two spaces after it, q is 8, raw[7] is a space and 8 is added. The test q > 0
      // guards the index q - 1.
      if (q > 0 && (toned || raw[q - 1] == ' ')) ends.push_back(q);
    } else if (toned) {
      ends.push_back(q);
    }
  }
  return ends;
}

std::vector<ConvertedSegment> words_outside_the_edit(std::span<const ConvertedSegment> segments,
                                                     std::size_t edit_start, std::size_t old_end,
                                                     std::size_t new_end) {
  std::vector<ConvertedSegment> kept;
  for (const ConvertedSegment& segment : segments) {
    // Segments that only touch the edit are kept; one that overlaps it matches neither branch and
    // is dropped.
    if (segment.end <= edit_start) {
      kept.push_back(segment);
    } else if (segment.start >= old_end) {
      ConvertedSegment moved = segment;
      // Adding before subtracting keeps the unsigned value from dipping below zero when text was
      // deleted: a start of 9 with old_end 6 and new_end 3 gives 9 + 3 - 6 = 6.
      moved.start = segment.start + new_end - old_end;
      moved.end = segment.end + new_end - old_end;
      kept.push_back(std::move(moved));
    }
  }
  return kept;
}

}  // namespace hoana::composing::conversion
