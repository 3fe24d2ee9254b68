// Pe̍h-ōe-jī syllables with tone marks, built from Tâi-lô parts.
#pragma once

#include <string>
#include <string_view>

namespace hoana::phonetics::poj {

// Puts the mark on the letter that carries the tone; the text must be toneless and lower-case.
// The result is not normalised; an empty mark leaves the text as it is.
std::string place_poj_tone_mark(std::string_view text, std::string_view mark);
// A whole toneless syllable with the Pe̍h-ōe-jī mark of `tone`, composed (NFC).
std::string apply_poj_tone_literal(std::string_view text, std::string_view tone);
// The Pe̍h-ōe-jī syllable of a Tâi-lô initial and final, composed (NFC).
std::string to_poj(std::string_view initial, std::string_view final, std::string_view tone);

}  // namespace hoana::phonetics::poj
