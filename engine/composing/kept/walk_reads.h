// What a walk read, kept for the next walk over a like lattice: per edge, and the syllable
// counts of unknown spans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/lexicon/continuous.h"
#include "engine/text/text_map.h"

namespace hoana::composing::kept {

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
// text and separators (see put_span_context); they depend on nothing else while the inventory
// and mode stay the same.
using UnknownCounts = text::TextMap<std::optional<std::size_t>>;

}  // namespace hoana::composing::kept
