// Telex tone input: letters that stand for tones, the syllable hyphen and the affricate
// initial, each rewriting the text before the caret.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/phonetics/input_mode.h"

namespace hoana::composing::telex {

// The text that replaces `before` (the raw input up to the caret) when `key` is pressed; none
// when the key changes nothing there. `mode` is the composing mode of the settings.
std::optional<std::string> apply_telex_key(std::string_view before, std::string_view key,
                                           phonetics::InputMode mode);

}  // namespace hoana::composing::telex
