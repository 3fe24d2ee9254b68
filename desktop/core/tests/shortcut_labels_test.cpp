/*
 * Checks the texts that describe candidate slot keys, the fixed keys of composing actions and the
 * caret chords, all as spelled for Linux.
 */
#include "desktop/core/keys/shortcut_labels.h"

#include <gtest/gtest.h>

namespace hoana::desktop_core::keys::shortcut_labels {
namespace {

using intent::CandidateSlotKeySet;
constexpr auto kLinux = DesktopPlatform::Linux;

TEST(ShortcutLabels, SlotKeysOfEachSet) {
  struct Case {
    CandidateSlotKeySet set;
    std::string run;
    std::string label;
    // Empty when the set has no shifted keys to offer.
    std::optional<std::string> shifted;
  };
  // Digits and PhoneticSymbols share the run 123456789 but not the label: the second is written as
  // a range with the keypad added, and has no shifted form. In the shifted label the letters turn
  // to capitals and the semicolon stays as it is.
  const Case cases[] = {
      {CandidateSlotKeySet::Letters, "qwdfzxvy;", "qwdfzxvy;", "Shift+QWDFZXVY;"},
      {CandidateSlotKeySet::Digits, "123456789", "123456789", "Shift+123456789"},
      {CandidateSlotKeySet::PhoneticSymbols, "123456789", "1–9, Num 1–9", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.set));
    EXPECT_EQ(slot_keys_run(c.set), c.run);
    EXPECT_EQ(slot_keys_label(c.set, kLinux), c.label);
    EXPECT_EQ(shifted_slot_keys_label(c.set, kLinux), c.shifted);
  }
}

TEST(ShortcutLabels, FixedKeysOnlyForTheOtherScript) {
  using action::ComposingAction;
  // The fixed keys of this action are the shifted slot keys, so these texts must match the shifted
  // labels in the test above.
  EXPECT_EQ(fixed_keys_label(ComposingAction::CommitAlternateScript, CandidateSlotKeySet::Letters,
                             kLinux),
            "Shift+QWDFZXVY;");
  EXPECT_EQ(
      fixed_keys_label(ComposingAction::CommitAlternateScript, CandidateSlotKeySet::Digits, kLinux),
      "Shift+123456789");
  EXPECT_EQ(fixed_keys_label(ComposingAction::CommitAlternateScript,
                             CandidateSlotKeySet::PhoneticSymbols, kLinux),
            std::nullopt);
  // Walks the whole action list, so an action added there must also have no fixed keys or this
  // test has to change.
  for (const ComposingAction action : action::kComposingActions) {
    if (action == ComposingAction::CommitAlternateScript) continue;
    for (const auto set : {CandidateSlotKeySet::Letters, CandidateSlotKeySet::Digits,
                           CandidateSlotKeySet::PhoneticSymbols}) {
      SCOPED_TRACE(action::name(action));
      EXPECT_EQ(fixed_keys_label(action, set, kLinux), std::nullopt);
    }
  }
}

TEST(ShortcutLabels, CaretChords) {
  // Two spaces part the chords.
  EXPECT_EQ(caret_chords_label(kLinux), "Ctrl+←  Ctrl+→  Ctrl+↑  Ctrl+↓  Home  End");
}

}  // namespace
}  // namespace hoana::desktop_core::keys::shortcut_labels
