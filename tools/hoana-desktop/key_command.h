// "hoana-desktop key …": what the input method makes of one key press with the settings of a
// configuration directory: a global shortcut, or the key intent (or the symbol picker's).
#pragma once

#include <expected>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "desktop/core/keys/key_event.h"

namespace hoana::desktop_tool {

inline constexpr std::string_view kKeyUsage =
    "       hoana-desktop key [--config DIR] [--composing] [--candidates] [--picker] KEY\n";

// KEY is modifiers (Shift, Ctrl, Alt, Super) joined by "+" before one character or a key name:
// Tab, Enter, Space, Escape, BackSpace, Delete, Left, Right, Up, Down, PageUp, PageDown, Home,
// End, Digit1 to Digit9 (the digit row) or KP1 to KP9 (the keypad, typing its digit). The
// snapshot is filled as the Linux key translation fills it. The error names what was not read.
std::expected<desktop_core::keys::key_event::KeyEventSnapshot, std::string> parse_key(
    std::string_view spec);

// `args` follows the word "key". Exit status 0 when answered, 1 when the settings file does
// not read, 2 for a wrong command line.
int key_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace hoana::desktop_tool
