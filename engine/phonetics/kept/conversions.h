// The thread's memos of the pure conversions that lookups run on every syllable of hundreds of
// readings per key. Each belongs to one conversion, which never changes: nothing invalidates
// them but their cap (and the caches switch, under which every get works afresh).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/phonetics/input_mode.h"
#include "engine/phonetics/text_memo.h"

namespace hoana::phonetics::kept {

enum class Conversion : std::uint8_t {
  // A display text's token rewritten into Tâi-lô or Pe̍h-ōe-jī, its letters kept or normalised.
  TokenToTl,
  TokenToTlKept,
  TokenToPoj,
  TokenToPojKept,
  // A syllable's numbered face, read as Tâi-lô or as Pe̍h-ōe-jī.
  TlSyllableFace,
  PojSyllableFace,
  // A typed syllable with its tone digit, marked as Tâi-lô or as Pe̍h-ōe-jī.
  TlMarkedSyllable,
  PojMarkedSyllable,
  // A phonetic-symbol token's face, numbered or toneless.
  TpsNumberedTokenFace,
  TpsTonelessTokenFace,
  // A custom word's canonical Tâi-lô form, by the input mode it was typed in (four).
  CanonicalTl,
  CanonicalTlLast = CanonicalTl + 3,
  // A custom word's reading as the tone pin reads it, by input mode (four).
  PinnedReading,
  PinnedReadingLast = PinnedReading + 3,
  // A custom word's lowered search reading.
  CustomSearchReading,
  Count,
};

// The thread's memo of one conversion.
TextMemo& memo(Conversion which);

// The memo of a conversion kept per input mode.
inline TextMemo& memo(Conversion first, InputMode mode) {
  return memo(static_cast<Conversion>(static_cast<std::size_t>(first) +
                                      static_cast<std::size_t>(mode) % 4));
}

}  // namespace hoana::phonetics::kept
