// The phonetic-symbol keyboard: which Taiwanese Phonetic Symbol each key types.
#pragma once

#include <optional>
#include <string_view>

#include "desktop/core/keys/key_event.h"

namespace hoana::desktop_core::keys::tps_layout {

// The symbol of a key character (lower case for the unshifted letter keys, upper case and the
// shifted punctuation for the shifted ones); none for the characters without one.
std::optional<std::string_view> glyph_for_key(char32_t key);
// True when the text is exactly one of the layout's 60 symbols.
bool is_layout_glyph(std::string_view text);

// The symbol a press types in the phonetic-symbol mode. Letters follow Shift rather than the
// typed case, so Caps Lock is ignored; keypad keys and command chords type none.
std::optional<std::string_view> tps_glyph_for_event(const key_event::KeyEventSnapshot& snapshot);

}  // namespace hoana::desktop_core::keys::tps_layout
