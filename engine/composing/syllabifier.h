// Where runs of whole syllables can end in the shadow of continuous input: the only place that
// decides syllable boundaries for the continuous conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/composing/kept/syllable_ends.h"
#include "engine/phonetics/input_mode.h"

namespace hoana::lexicon::syllable_inventory {
class SyllableInventory;
}

namespace hoana::composing::syllabifier {

using lexicon::syllable_inventory::SyllableInventory;
using phonetics::InputMode;
// (start, end) byte positions of a stretch that no syllable span may start or end inside.
using Segment = std::pair<std::size_t, std::size_t>;

// The positions reachable from start by 1 to max_syllables syllables, ascending. The text is
// lower-cased already; separators (ascending) are forced syllable boundaries.
std::vector<std::size_t> valid_span_endings_lowered_with_barriers(
    std::string_view text, std::size_t start, const SyllableInventory& inventory, InputMode mode,
    std::size_t max_syllables, std::span<const std::size_t> separators);

// The same with the memo of earlier walks over the same text, mode and separators.
std::vector<std::size_t> valid_span_endings_lowered_with_barriers(
    std::string_view text, std::size_t start, const SyllableInventory& inventory, InputMode mode,
    std::size_t max_syllables, std::span<const std::size_t> separators, kept::SingleEnds& memo);
// The same into ends (emptied first), whose buffer a caller walking many starts reuses.
void valid_span_endings_lowered_with_barriers_into(std::string_view text, std::size_t start,
                                                   const SyllableInventory& inventory,
                                                   InputMode mode, std::size_t max_syllables,
                                                   std::span<const std::size_t> separators,
                                                   kept::SingleEnds& memo,
                                                   std::vector<std::size_t>& ends);

// Segments of the romanised modes: the stretches between typed separators that are one syllable.
std::vector<Segment> one_syllable_segments(std::string_view text,
                                           const SyllableInventory& inventory, InputMode mode,
                                           std::span<const std::size_t> separators);

// ASCII letters to lower case; every other byte unchanged.
void lower_ascii(std::string& text);

namespace tl {

// The romanised walk: spans of at most 10 bytes.
std::vector<std::size_t> valid_span_endings_lowered(std::string_view text, std::size_t start,
                                                    const SyllableInventory& inventory,
                                                    InputMode mode, std::size_t max_syllables,
                                                    std::span<const std::size_t> separators);
// The same with the single-syllable ends of earlier calls on the same text, mode and separators.
std::vector<std::size_t> valid_span_endings_lowered(std::string_view text, std::size_t start,
                                                    const SyllableInventory& inventory,
                                                    InputMode mode, std::size_t max_syllables,
                                                    std::span<const std::size_t> separators,
                                                    kept::SingleEnds& memo);
// The same into ends (emptied first).
void valid_span_endings_lowered_into(std::string_view text, std::size_t start,
                                     const SyllableInventory& inventory, InputMode mode,
                                     std::size_t max_syllables,
                                     std::span<const std::size_t> separators,
                                     kept::SingleEnds& memo, std::vector<std::size_t>& ends);
// The ends of single syllables from position as distances from it (a bit set for each, as
// kept::SingleEnds keeps them), kept in memo: one step of the walk, without the tests of its start.
// segments: one_syllable_segments of the text and separators.
kept::SingleEnds::Mask single_ends(std::string_view text, std::size_t position,
                                   const SyllableInventory& inventory, InputMode mode,
                                   std::span<const std::size_t> separators,
                                   std::span<const Segment> segments, kept::SingleEnds& memo);
// Whether a walk starts from start at all: valid_span_endings_lowered finds nothing otherwise.
bool walks_from(std::string_view text, std::size_t start, std::span<const Segment> segments);
// The same for text not yet lower-cased, without separators.
std::vector<std::size_t> valid_span_endings(std::string_view text, std::size_t start,
                                            const SyllableInventory& inventory, InputMode mode,
                                            std::size_t max_syllables);
// text[start..end] is one syllable that may end at end: a tone digit right after it belongs to it.
bool is_single_syllable(std::string_view text, const SyllableInventory& inventory, InputMode mode,
                        std::size_t start, std::size_t end,
                        std::span<const std::size_t> separators);

}  // namespace tl
}  // namespace hoana::composing::syllabifier
