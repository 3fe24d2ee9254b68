// Chords, presses and documents for the key-model tests, written the way a reader says them.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/core/keys/chord.h"
#include "desktop/core/keys/key_event.h"
#include "desktop/core/settings/document.h"

namespace hoana::desktop_core::keys::testing {

inline constexpr DesktopPlatform kLinux = DesktopPlatform::Linux;
inline constexpr Modifiers kNone{};
inline constexpr Modifiers kShift{.shift = true};
inline constexpr Modifiers kControl{.control = true};
inline constexpr Modifiers kAlt{.alt = true};
inline constexpr Modifiers kControlAlt{.control = true, .alt = true};
// Designated initializers must follow the declaration order of Modifiers, so shift stands before
// control.
inline constexpr Modifiers kControlShift{.shift = true, .control = true};

// A refused combination records a test failure that names the key, then returns the chord of a
// bare ] so the calling test can carry on. value_or evaluates that fallback on each call, so ]
// without modifiers must remain an accepted chord on Linux.
inline chord::ComposingKeyChord make_chord(std::string_view key, Modifiers modifiers) {
  auto made = chord::ComposingKeyChord::make(key, modifiers, kLinux);
  EXPECT_TRUE(made.has_value()) << key;
  return made.value_or(*chord::ComposingKeyChord::make("]", kNone, kLinux));
}

// Goes through make_chord, so a refused combination fails the calling test and yields the stored
// text of the bare ] chord.
inline std::string stored(std::string_view key, Modifiers modifiers) {
  return chord::ComposingKeyChord::raw_value(make_chord(key, modifiers), kLinux);
}

// "Ctrl+Alt+C", or "none".
inline std::string label(const std::optional<chord::ComposingKeyChord>& c) {
  return c ? chord::ComposingKeyChord::display(*c, kLinux) : "none";
}

// Leaves virtual_key at its default, because for_text fills in text, key and modifiers only.
inline key_event::KeyEventSnapshot press(std::string_view text, Modifiers modifiers = kNone) {
  return key_event::KeyEventSnapshot::for_text(text, modifiers);
}

// A press of the digit row or the semicolon key, which carries its virtual key.
inline key_event::KeyEventSnapshot press_at(std::string_view text, std::uint16_t virtual_key,
                                            Modifiers modifiers = kNone) {
  auto snapshot = press(text, modifiers);
  snapshot.virtual_key = virtual_key;
  return snapshot;
}

// Built field by field because for_text would give the snapshot a text and a key, which a
// navigation press must not have.
inline key_event::KeyEventSnapshot navigation_press(navigation::CandidateNavigation navigation,
                                                    Modifiers modifiers = kNone) {
  key_event::KeyEventSnapshot snapshot;
  snapshot.shift = modifiers.shift;
  snapshot.control = modifiers.control;
  snapshot.alt = modifiers.alt;
  snapshot.super = modifiers.super;
  snapshot.non_character_key = true;
  snapshot.navigation_key = navigation;
  return snapshot;
}

// Writes through the untyped set_raw, so a test can also store a value of the wrong JSON type
// under a key.
inline settings::document::SettingsDocument document_with(
    std::vector<std::pair<std::string, nlohmann::json>> values) {
  settings::document::SettingsDocument document;
  for (auto& [key, value] : values) document.set_raw(key, std::move(value));
  return document;
}

}  // namespace hoana::desktop_core::keys::testing
