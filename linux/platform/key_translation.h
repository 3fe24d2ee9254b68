// Turns an X key event into the key press the desktop core decides on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "desktop/core/keys/key_event.h"
#include "linux/platform/raw_key.h"

namespace hoana::linux_platform::key_translation {

// The modifier and lock keys, which type nothing by themselves.
bool is_modifier_or_lock(std::uint32_t keysym);
// The key's text: the control character of Return, Tab, Escape, BackSpace and Delete, else the
// keysym table's character; none for a key without one.
std::optional<std::string> text_of(std::uint32_t keysym);
// The Win32 virtual-key code of the digit row, the semicolon key and the keypad keys.
std::optional<std::uint16_t> virtual_key_of(std::uint32_t keycode);

// Nothing for a release and for a modifier or lock key pressed alone. Keys without a character
// (arrows, function keys) still give a snapshot, without text.
std::optional<desktop_core::keys::key_event::KeyEventSnapshot> snapshot(const RawKey& key);

}  // namespace hoana::linux_platform::key_translation
