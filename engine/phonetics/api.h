// Whole-text operations of the phonetics that the rest of the engine calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hoana::phonetics::api {

// The pieces between "-", " " and tab, empty pieces included; the views point into `text`.
std::vector<std::string_view> tl_syllables(std::string_view text);

// Tone marks rewritten as tone digits after each syllable; toneless syllables get 1 or 4.
// Words already followed by a digit and text that is not a syllable pass through.
std::string to_tone_number(std::string_view text);

}  // namespace hoana::phonetics::api
