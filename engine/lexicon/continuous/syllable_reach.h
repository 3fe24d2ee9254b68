// Where the syllables of a stored reading end within what the user typed: tells a whole-word
// match from one that the typed text only begins.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace hoana::lexicon::continuous {

struct SyllableReach {
  using Ends = std::vector<std::uint32_t>;

  // prefix is a key namespace with its colon ("tl:", "poj:", "tps:"); typed is the key text
  // after it. The end of each syllable of reading as an offset into the reading's face in
  // typed's form (toneless when typed has no tone digit); none when the face does not begin
  // with typed, or for any other prefix.
  static std::optional<Ends> syllable_ends(std::string_view prefix, std::string_view typed,
                                           std::string_view reading);

  // The ends of a numbered face, moved into the face without digits when toneless; none when
  // the face (in that form) does not begin with typed or the ends do not fit the face.
  static std::optional<Ends> covering(std::string_view typed, std::string_view face,
                                      std::span<const std::uint32_t> ends, bool toneless);

  // Whether typed begins the numbered face of a Tâi-lô or Pe̍h-ōe-jī display text (as
  // covering() over num_face) and at least one whole syllable of it lies beyond typed. Asked
  // of every reading a short prefix meets, so it builds neither the face nor its ends.
  static bool runs_past(std::string_view typed, std::string_view display, bool poj);
};

}  // namespace hoana::lexicon::continuous
