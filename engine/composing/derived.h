// The forms of typed text the composition shows and learns, and the preedit caret's unit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hoana::engine {
class AppConfig;
}

namespace hoana::composing::derived {

// Phonetic-symbol text without its spaces; romanised text with its tone digits as marks.
std::string derived_display(std::string_view text, const engine::AppConfig& config);

// The form a typed text is learned in: phonetic symbols without spaces, romanisation as the
// literal candidate spells it.
std::string learning_text(std::string_view text, const engine::AppConfig& config);

// The text with every space removed.
std::string without_spaces(std::string_view text);

// Length in UTF-16 code units: two for characters above U+FFFF.
std::size_t utf16_length(std::string_view text);

// Consumes the combining marks at display[pos..], moving pos past them; returns their UTF-16
// units.
std::size_t absorb_marks(std::string_view display, std::size_t& pos);

}  // namespace hoana::composing::derived
