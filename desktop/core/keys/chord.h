// A bindable key combination, its stored text form in the settings document and its label.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "desktop/core/keys/key_event.h"
#include "desktop/core/keys/modifiers.h"
#include "desktop/core/platform.h"

namespace hoana::desktop_core::keys::chord {

// Why a combination cannot be bound. The numbers are shared with the recorder's rejections.
enum class ChordError : std::uint8_t { NeedsModifier = 0, Reserved = 1, Empty = 2 };
std::string_view debug_name(ChordError error);

// A stored text that is not a chord's text form at all.
struct Unreadable {
  bool operator==(const Unreadable&) const = default;
};

class ComposingKeyChord {
 public:
  // The normal form of a key text: Ctrl+Y's U+0019 is Tab, Ctrl+C's U+0003 is Return, and
  // ASCII letters are lower case.
  static std::string normalized(std::string_view text, DesktopPlatform platform);

  // The only way to a chord: refuses an empty key, BackSpace, Escape, Delete and private-use
  // function keys, and typing keys without a command modifier.
  static std::expected<ComposingKeyChord, ChordError> make(std::optional<std::string_view> key,
                                                           Modifiers modifiers,
                                                           DesktopPlatform platform);
  // As `make`, but Shift with a digit-row key or the semicolon key is refused first: those
  // presses pick candidates in the other script.
  static std::expected<ComposingKeyChord, ChordError> make_from_press(
      std::optional<std::string_view> key, Modifiers modifiers,
      std::optional<std::uint16_t> virtual_key, DesktopPlatform platform);

  // The stored form, e.g. "ca|0063" for Control+Alt+c.
  static std::string raw_value(const ComposingKeyChord& chord, DesktopPlatform platform);
  // Reads a stored form, which may come from a hand-edited file.
  static std::variant<Unreadable, ChordError, ComposingKeyChord> translate_raw(
      std::string_view text, DesktopPlatform platform);
  static std::optional<ComposingKeyChord> from_raw(std::string_view text, DesktopPlatform platform);

  static bool matches(const ComposingKeyChord& chord, const key_event::KeyEventSnapshot& snapshot,
                      DesktopPlatform platform);
  // The label shown in menus and guides, e.g. "Ctrl+Alt+C".
  static std::string display(const ComposingKeyChord& chord, DesktopPlatform platform);
  // The same label for keys no chord may hold, such as the run of candidate slot keys that the
  // shortcut pages show.
  static std::string display(std::string_view key, Modifiers modifiers, DesktopPlatform platform);

  const std::string& key() const { return key_; }
  const Modifiers& modifiers() const { return modifiers_; }
  bool shift() const { return modifiers_.shift; }
  bool control() const { return modifiers_.control; }
  bool alt() const { return modifiers_.alt; }
  bool super() const { return modifiers_.super; }

  bool operator==(const ComposingKeyChord&) const = default;

 private:
  ComposingKeyChord(std::string key, Modifiers modifiers)
      : key_(std::move(key)), modifiers_(modifiers) {}

  std::string key_;
  Modifiers modifiers_;
};

using RawChordReading = std::variant<Unreadable, ChordError, ComposingKeyChord>;

}  // namespace hoana::desktop_core::keys::chord
