// Tâi-lô syllables with tone marks.
#pragma once

#include <string>
#include <string_view>

namespace hoana::phonetics::tl {

// Puts the mark on the letter that carries the tone; the text must be toneless and lower-case.
// The result is not normalised; an empty mark leaves the text as it is.
std::string place_tl_tone_mark(std::string_view text, std::string_view mark);
// A whole toneless syllable with the Tâi-lô mark of `tone`, composed (NFC).
std::string apply_tl_tone_literal(std::string_view text, std::string_view tone);
// The finished syllable; the mark is placed within the final.
std::string to_tl(std::string_view initial, std::string_view final, std::string_view tone);

}  // namespace hoana::phonetics::tl
