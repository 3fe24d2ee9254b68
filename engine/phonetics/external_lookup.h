// The plain tone-number form of a reading that an outside dictionary's look-up address takes.
#pragma once

#include <string>
#include <string_view>

namespace hoana::phonetics::external_lookup {

// Letters (ⁿ and o͘ spelt out) followed by the tone digit; no digit for tones 1 and 4.
std::string syllable_in_digit_tone(std::string_view syllable);
// Lower-cased, each "-"-separated syllable in digit-tone form; empty pieces stay empty.
std::string digit_tone_form(std::string_view reading);

}  // namespace hoana::phonetics::external_lookup
