// What a key means for the composition, decided from the press, two facts about the session
// and the user's bindings. Pure functions: nothing here changes state or asks the engine.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "desktop/core/keys/bindings.h"
#include "desktop/core/keys/composing_key_intent.h"
#include "desktop/core/keys/key_event.h"
#include "desktop/core/platform.h"
#include "desktop/core/settings/choices.h"

namespace hoana::desktop_core::keys::intent {

using settings::choices::InputMode;

// The decision, its rules tried in a fixed order: caret keys, list navigation, editing keys,
// the phonetic-symbol layout, bound actions and slot keys, then text keys.
ComposingKeyIntent intent(const key_event::KeyEventSnapshot& snapshot, bool composing,
                          bool has_candidates, const bindings::ComposingKeyBindings& bindings,
                          DesktopPlatform platform);

// The text the key types into the document when the composition does not take it.
std::optional<std::string> document_text(const key_event::KeyEventSnapshot& snapshot,
                                         InputMode input_mode);
// In the phonetic-symbol layout the punctuation keys type symbols, so Control with one types
// the punctuation itself: its character, or none.
std::optional<char32_t> tps_punctuation_chord(const key_event::KeyEventSnapshot& snapshot,
                                              InputMode input_mode);

// The intent while composing, else PassThrough.
ComposingKeyIntent composition_or_host(bool composing, ComposingKeyIntent intent);
// The digits 1 to 9 as the first character give slots 0 to 8.
std::optional<std::size_t> direct_selection_slot(std::optional<std::string_view> text);
// A phonetic symbol of the layout, typed in the phonetic-symbol mode, as a TpsKey.
std::optional<ComposingKeyIntent> tps_keyboard_press(std::string_view text, InputMode input_mode);

// The telex tone letters d, f, q, v, w, x, y and z, in either case.
bool is_telex_key(char32_t character);

// Not a control character (C0, DEL, C1) nor a private-use function key.
bool is_text_scalar(char32_t character);

}  // namespace hoana::desktop_core::keys::intent
