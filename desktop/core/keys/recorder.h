// The core of the shortcut recorder: which presses may become a shortcut, and what storing a
// recorded chord changes besides the recorded field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "desktop/core/keys/action.h"
#include "desktop/core/keys/chord.h"
#include "desktop/core/keys/shortcut_actions.h"
#include "desktop/core/platform.h"
#include "desktop/core/strings/display_language.h"

namespace hoana::desktop_core::keys::recorder {

using action::ChordField;
using action::ComposingAction;
using chord::ComposingKeyChord;
using settings::document::SettingsDocument;
using shortcut_actions::ShortcutAction;

// The field a recorder row edits: kind 0 a composing primary chord, 1 its second chord, 2 a
// global action; then the action's number.
class RecorderTarget {
 public:
  static RecorderTarget composing(ComposingAction action, ChordField field) {
    return RecorderTarget(field == ChordField::Second ? 1 : 0, static_cast<std::uint8_t>(action));
  }
  static RecorderTarget global(ShortcutAction action) {
    return RecorderTarget(2, static_cast<std::uint8_t>(action));
  }
  // The two bytes as they travel between the settings pages; none for a kind or number that
  // names no field.
  static std::optional<RecorderTarget> from_bytes(std::uint8_t kind, std::uint8_t number);

  bool is_global() const { return kind_ == 2; }
  std::uint8_t kind() const { return kind_; }
  std::uint8_t number() const { return number_; }
  ComposingAction composing_action() const { return static_cast<ComposingAction>(number_); }
  ChordField field() const { return kind_ == 1 ? ChordField::Second : ChordField::Primary; }
  ShortcutAction global_action() const { return static_cast<ShortcutAction>(number_); }

  // The action's label, with " 1" or " 2" after it for a composing field.
  static std::string field_name(RecorderTarget target, strings::DisplayLanguage language);
  static std::string clear_accessible_name(RecorderTarget target,
                                           strings::DisplayLanguage language);
  static std::string field_accessible_name(RecorderTarget target, strings::DisplayLanguage language,
                                           std::string_view chord_text);

  // Stores the chord (none: unbound) and takes a recorded chord away from every other field of
  // either registry. Clearing a field frees nothing else.
  static void store(RecorderTarget target, SettingsDocument& document,
                    const std::optional<ComposingKeyChord>& chord, DesktopPlatform platform);

  bool operator==(const RecorderTarget&) const = default;

 private:
  RecorderTarget(std::uint8_t kind, std::uint8_t number) : kind_(kind), number_(number) {}

  std::uint8_t kind_;
  std::uint8_t number_;
};

// One key press as the settings program's recorder sees it.
struct RecorderPress {
  std::optional<std::string> text;
  std::optional<std::uint16_t> virtual_key;
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool super = false;
  // An auto-repeat of a key still held down.
  bool repeat = false;

  Modifiers modifiers() const { return {shift, control, alt, super}; }
};

// Why a press cannot become a shortcut; 0 to 2 are the chord's own refusals.
enum class RecorderRejection : std::uint8_t {
  NeedsModifier = 0,
  Reserved = 1,
  Empty = 2,
  SuperKey = 3,
  NotPrintable = 4,
  NeedsSecondModifier = 5,
};
std::string_view debug_name(RecorderRejection rejection);

struct Accepted {
  ComposingKeyChord chord;
  bool operator==(const Accepted&) const = default;
};
struct Rejected {
  RecorderRejection rejection;
  bool operator==(const Rejected&) const = default;
};
struct Cancelled {  // Escape alone
  bool operator==(const Cancelled&) const = default;
};
struct Ignored {  // an auto-repeat, or BackSpace or Delete alone
  bool operator==(const Ignored&) const = default;
};
using RecorderOutcome = std::variant<Accepted, Rejected, Cancelled, Ignored>;

RecorderOutcome evaluate_press(const RecorderPress& press, bool global, DesktopPlatform platform);

// The rules global shortcuts add: one printable ASCII key, no Super, and Control or Alt only
// together with a second modifier.
std::optional<RecorderRejection> global_rejection(const ComposingKeyChord& chord);

}  // namespace hoana::desktop_core::keys::recorder
