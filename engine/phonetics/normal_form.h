// Cheap tests of whether a text is already in the form a conversion would give, so that callers
// going over many stored texts convert only those that change.
#pragma once

#include <string_view>

namespace hoana::phonetics {

namespace unicode {
// Whether nfc would give the text back unchanged (valid UTF-8, already composed), without
// building the composed text.
bool is_nfc(std::string_view text);
}  // namespace unicode

namespace api {
// True when tone_digits_to_marks gives the text back as it is: composed, no tone digit.
bool keeps_tone_marks(std::string_view text);
}  // namespace api

}  // namespace hoana::phonetics
