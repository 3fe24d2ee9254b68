// The eight global actions, whose shortcuts work whether or not a composition is live, and
// where the settings document keeps their chords.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "desktop/core/keys/chord.h"
#include "desktop/core/keys/key_event.h"
#include "desktop/core/platform.h"
#include "desktop/core/strings/generated.h"

namespace hoana::desktop_core::settings::document {
class SettingsDocument;
}

namespace hoana::desktop_core::keys::shortcut_actions {

using chord::ComposingKeyChord;
using settings::document::SettingsDocument;

enum class ShortcutAction : std::uint8_t {
  ToggleRomanization = 0,
  ToggleTps = 1,
  ToggleTranslateSwapped = 2,
  CycleCandidateDisplayMode = 3,
  ShowSymbolPicker = 4,
  ShowTelexGuide = 5,
  ShowTpsKeyboard = 6,
  OpenLastSettingsPane = 7,
};

inline constexpr std::array<ShortcutAction, 8> kShortcutActions = {
    ShortcutAction::ToggleRomanization,     ShortcutAction::ToggleTps,
    ShortcutAction::ToggleTranslateSwapped, ShortcutAction::CycleCandidateDisplayMode,
    ShortcutAction::ShowSymbolPicker,       ShortcutAction::ShowTelexGuide,
    ShortcutAction::ShowTpsKeyboard,        ShortcutAction::OpenLastSettingsPane};

// "toggleRomanization", ...: the action's settings name.
std::string_view name(ShortcutAction action);
// "globalShortcut." + the name.
std::string_view settings_key_name(ShortcutAction action);
strings::generated::StringKey label_key(ShortcutAction action);

// Control+Alt with a letter or punctuation key; the script swap is the grave accent alone.
ComposingKeyChord default_chord(ShortcutAction action);

// The stored text read as a chord; the default chord when the key is missing or not a string.
chord::RawChordReading translation_in(ShortcutAction action, const SettingsDocument& document,
                                      DesktopPlatform platform);
// The chord in force: none for the empty string, an unreadable text or a refused chord.
std::optional<ComposingKeyChord> chord_in(ShortcutAction action, const SettingsDocument& document,
                                          DesktopPlatform platform);
// Stores the chord's text form, or the empty string that leaves the action unbound.
void store_in(ShortcutAction action, SettingsDocument& document,
              const std::optional<ComposingKeyChord>& chord, DesktopPlatform platform);

// The first action, in action order, whose chord the press matches.
std::optional<ShortcutAction> matching(const key_event::KeyEventSnapshot& snapshot,
                                       const SettingsDocument& document, DesktopPlatform platform);

// The chord in force of each action, in action order.
using ShortcutChords = std::array<std::optional<ComposingKeyChord>, kShortcutActions.size()>;
ShortcutChords chords_in(const SettingsDocument& document, DesktopPlatform platform);
// matching, over chords read before.
std::optional<ShortcutAction> matching(const key_event::KeyEventSnapshot& snapshot,
                                       const ShortcutChords& chords, DesktopPlatform platform);

}  // namespace hoana::desktop_core::keys::shortcut_actions
