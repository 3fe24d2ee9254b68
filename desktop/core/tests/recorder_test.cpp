/*
 * Checks how a recorded key press is judged and how the field being recorded is identified and
 * named. evaluate_press takes a press, whether it is meant for a global action, and the platform,
 * and answers with a variant that outcome() turns into a short text for the table. The second test
 * covers RecorderTarget, which converts between a pair of small numbers and a target and builds
 * the names shown or spoken for it. Chords are made and displayed for Linux throughout.
 */
#include "desktop/core/keys/recorder.h"

#include <gtest/gtest.h>

#include "desktop/core/strings/string_resolver.h"
#include "desktop/core/tests/key_test_support.h"

namespace hoana::desktop_core::keys::recorder {
namespace {

using namespace keys::testing;

// Fills RecorderPress by position, so the order here must match its fields. The last five are all
// flags, and a swapped pair would still compile.
RecorderPress press_of(std::optional<std::string> text, Modifiers modifiers,
                       std::optional<std::uint16_t> virtual_key = std::nullopt,
                       bool repeat = false) {
  return {std::move(text), virtual_key,     modifiers.shift, modifiers.control,
          modifiers.alt,   modifiers.super, repeat};
}

// Flattens the variant so that a table row can state its result as one text. Whatever is not
// accepted, rejected or cancelled is reported as Ignored, so an alternative added to
// RecorderOutcome has to be named here or it would pass as Ignored.
std::string outcome(const RecorderOutcome& result) {
  if (const auto* accepted = std::get_if<Accepted>(&result)) {
    return "Accepted " + chord::ComposingKeyChord::display(accepted->chord, kLinux);
  }
  if (const auto* rejected = std::get_if<Rejected>(&result)) {
    return "Rejected " + std::string(debug_name(rejected->rejection));
  }
  return std::holds_alternative<Cancelled>(result) ? "Cancelled" : "Ignored";
}

TEST(ShortcutRecorder, EvaluatePress) {
  constexpr Modifiers kAll{.shift = true, .control = true, .alt = true, .super = true};
  constexpr Modifiers kSuperControlAlt{.control = true, .alt = true, .super = true};
  struct Case {
    const char* label;
    RecorderPress press;
    // True when recording for a global action, false for a composing field. Control+K shows the
    // difference: refused for want of a second modifier in the first case, accepted as it is in
    // the second.
    bool global;
    std::string_view expected;
  };
  // Some rows pin the order of the checks. Super is refused even beside Control and Alt, which
  // would otherwise be enough. A bare Tab for a global action is NotPrintable rather than
  // NeedsModifier, so the key is judged before its modifiers. Shift alone does not count as a
  // modifier for digits or the semicolon key, yet the grave accent passes bare or with Shift.
  // Escape cancels only when bare; with Shift it is judged as a chord and refused.
  const Case cases[] = {
      {"Control+K", press_of("k", kControl), true, "Rejected NeedsSecondModifier"},
      {"Alt+K", press_of("k", kAlt), true, "Rejected NeedsSecondModifier"},
      {"Control+Alt+K", press_of("k", kControlAlt), true, "Accepted Ctrl+Alt+K"},
      {"Control+Shift+K", press_of("K", kControlShift), true, "Accepted Ctrl+Shift+K"},
      {"Super+Control+Alt+K", press_of("k", kSuperControlAlt), true, "Rejected SuperKey"},
      {"K", press_of("k", kNone), true, "Rejected NeedsModifier"},
      {"Shift+3 on the digit row", press_of("#", kShift, 51), true, "Rejected NeedsModifier"},
      {"Shift+semicolon key", press_of(":", kShift, 186), false, "Rejected NeedsModifier"},
      {"Shift+1 on the keypad", press_of("1", kShift, 97), true, "Rejected NeedsModifier"},
      {"no text", press_of(std::nullopt, kControlAlt), true, "Rejected Empty"},
      {"Escape", press_of("\x1B", kNone), true, "Cancelled"},
      {"Shift+Escape", press_of("\x1B", kShift), true, "Rejected Reserved"},
      {"BackSpace", press_of("\x08", kNone), false, "Ignored"},
      {"Delete", press_of("\x7F", kNone), true, "Ignored"},
      {"a repeat", press_of("k", kControlAlt, std::nullopt, true), true, "Ignored"},
      {"Tab for a global action", press_of("\t", kNone), true, "Rejected NotPrintable"},
      {"Control+Alt+Tab for a global action", press_of("\t", kControlAlt), true,
       "Rejected NotPrintable"},
      {"Tab for a composing field", press_of("\t", kNone), false, "Accepted Tab"},
      {"Control+K for a composing field", press_of("k", kControl), false, "Accepted Ctrl+K"},
      {"a non-ASCII key for a global action", press_of("\u00E9", kControlAlt), true,
       "Rejected NotPrintable"},
      {"grave accent alone", press_of("`", kNone), true, "Accepted `"},
      {"Shift+grave accent", press_of("~", kShift), true, "Accepted Shift+~"},
      {"all four", press_of("x", kAll), true, "Rejected SuperKey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(outcome(evaluate_press(c.press, c.global, kLinux)), c.expected);
  }
}

TEST(ShortcutRecorder, TargetsAndTheirNames) {
  using action::ChordField;
  using action::ComposingAction;
  const auto second =
      RecorderTarget::composing(ComposingAction::ConfirmHighlighted, ChordField::Second);
  // Kind and number are the pair that from_bytes reads back: kind 1 is a composing field and kind
  // 2 a global action.
  EXPECT_EQ(second.kind(), 1);
  EXPECT_EQ(second.number(), 4);
  EXPECT_EQ(RecorderTarget::from_bytes(1, 4), second);
  EXPECT_EQ(RecorderTarget::from_bytes(2, 7),
            RecorderTarget::global(ShortcutAction::OpenLastSettingsPane));
  // Global action 7 is accepted just above, so 8 is the first number past the end. It gives
  // nullopt, as do the unknown kinds 0 and 3, instead of a target that names no action.
  EXPECT_EQ(RecorderTarget::from_bytes(2, 8), std::nullopt);
  EXPECT_EQ(RecorderTarget::from_bytes(0, 7), std::nullopt);
  EXPECT_EQ(RecorderTarget::from_bytes(3, 0), std::nullopt);

  using strings::DisplayLanguage;
  const strings::StringResolver english(DisplayLanguage::English);
  const std::string confirm(
      english.resolve(strings::generated::StringKey::i18n_desktop_actionConfirmHighlighted));
  // An action with two chord fields numbers them from 1, because the action name alone would not
  // tell them apart. A global action has a single field and keeps its plain name.
  EXPECT_EQ(RecorderTarget::field_name(second, DisplayLanguage::English), confirm + " 2");
  EXPECT_EQ(RecorderTarget::field_name(
                RecorderTarget::composing(ComposingAction::ConfirmHighlighted, ChordField::Primary),
                DisplayLanguage::English),
            confirm + " 1");
  const auto global = RecorderTarget::global(ShortcutAction::ToggleTps);
  const std::string tps(
      english.resolve(strings::generated::StringKey::i18n_desktop_shortcutToggleTps));
  EXPECT_EQ(RecorderTarget::field_name(global, DisplayLanguage::English), tps);
  EXPECT_EQ(
      RecorderTarget::clear_accessible_name(global, DisplayLanguage::English),
      std::string(english.resolve(strings::generated::StringKey::i18n_common_delete)) + " " + tps);
  // The value passed in follows the field name, so the spoken name also tells which chord is set.
  EXPECT_EQ(RecorderTarget::field_accessible_name(global, DisplayLanguage::English, "Ctrl+Alt+P"),
            tps + ": Ctrl+Alt+P");
}

}  // namespace
}  // namespace hoana::desktop_core::keys::recorder
