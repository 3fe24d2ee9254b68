// Full-width forms of the ASCII punctuation typed while Han characters are the output.
#pragma once

#include <optional>
#include <string_view>

namespace hoana::desktop_core::policies::full_width {

// The full-width form of one mapped ASCII character; nothing for any other text (empty, longer
// or unmapped).
std::optional<std::string_view> full_width_mapped(std::string_view text);

// A punctuation key that Control turns into its punctuation in the phonetic-symbol layout:
// every mapped character but the tilde.
bool is_punctuation_chord_key(std::string_view text);

}  // namespace hoana::desktop_core::policies::full_width
