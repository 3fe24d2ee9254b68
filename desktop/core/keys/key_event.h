// One key press as the desktop core decides on it, whatever front end saw it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/core/keys/modifiers.h"
#include "desktop/core/keys/navigation.h"

namespace hoana::desktop_core::keys::key_event {

struct KeyEventSnapshot {
  // What the key types; control keys carry their one control character (Return 0x0D, Tab 0x09,
  // Escape 0x1B, BackSpace 0x08, Delete 0x7F).
  std::optional<std::string> text;
  // The key's own character, matched against chords and slot keys; `text` stands in when absent.
  std::optional<std::string> key;
  // Win32 virtual-key code, only for the digit row, the semicolon key and the keypad.
  std::optional<std::uint16_t> virtual_key;
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool super = false;
  bool non_character_key = false;
  // Consume a key that would pass through and insert its text instead.
  bool insert_passed_text = false;
  std::optional<navigation::CaretEdge> caret_edge;
  // Only Left to PageDown.
  std::optional<navigation::CandidateNavigation> navigation_key;

  bool operator==(const KeyEventSnapshot&) const = default;

  Modifiers modifiers() const { return {shift, control, alt, super}; }

  // A press whose text and key are both `text`; nothing else set.
  static KeyEventSnapshot for_text(std::string_view text, Modifiers modifiers);
  // A press with its text and key given apart.
  static KeyEventSnapshot for_chord(std::optional<std::string_view> text, std::string_view key,
                                    Modifiers modifiers);
};

}  // namespace hoana::desktop_core::keys::key_event
