// Lenient tone input: a tone digit typed after a syllable, or inside it, becomes the tone mark
// on the letter that carries it, replacing any mark the syllable had.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hoana::phonetics::permissive_tone {

// Indices into the characters given to tone_position.
struct TonePosition {
  std::size_t mark_index;   // the base character the new mark goes after
  std::size_t strip_start;  // old tone marks are removed from this character on
  bool operator==(const TonePosition&) const = default;
};

// Every tone digit that can be placed turned into a mark; `poj` selects Pe̍h-ōe-jī marks and
// placement, otherwise Tâi-lô. The result is composed (NFC).
std::string apply(std::string_view text, bool poj);

// Where the mark goes in one run of letters and combining marks, given decomposed (NFD).
std::optional<TonePosition> tone_position(std::span<const char32_t> chars, bool poj);

}  // namespace hoana::phonetics::permissive_tone
