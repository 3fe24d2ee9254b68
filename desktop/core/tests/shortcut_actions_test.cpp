/*
 * Tests how a key press is resolved to a shortcut action. Each action has a default chord, which a
 * string stored in the settings document under "globalShortcut." plus the action's name can
 * replace or switch off. matching() compares a press with the chords in effect, chord_in and
 * translation_in read the chord for one action, and store_in writes it back.
 */
#include "desktop/core/keys/shortcut_actions.h"

#include <gtest/gtest.h>

#include <variant>

#include "desktop/core/settings/document.h"
#include "desktop/core/tests/key_test_support.h"

namespace hoana::desktop_core::keys::shortcut_actions {
namespace {

using namespace keys::testing;
using settings::document::SettingsDocument;

// Turns the optional result into text so that tables can hold plain names. "none" is not the name
// of any action in the table below, so it cannot be mistaken for a match.
std::string matched(const key_event::KeyEventSnapshot& snapshot, const SettingsDocument& document) {
  const auto action = matching(snapshot, document, kLinux);
  return action ? std::string(name(*action)) : "none";
}

TEST(ShortcutAction, DefaultsNamesAndKeysFollowActionOrder) {
  struct Case {
    ShortcutAction action;
    std::string_view name;
    std::string_view stored;
  };
  // The stored form is modifier letters, a bar and the character as four hex digits: "ca|0063" is
  // Ctrl+Alt with U+0063, the letter c, and "|0060" is a bare backtick.
  const Case cases[] = {
      {ShortcutAction::ToggleRomanization, "toggleRomanization", "ca|0063"},
      {ShortcutAction::ToggleTps, "toggleTps", "ca|0070"},
      {ShortcutAction::ToggleTranslateSwapped, "toggleTranslateSwapped", "|0060"},
      {ShortcutAction::CycleCandidateDisplayMode, "cycleCandidateDisplayMode", "ca|0068"},
      {ShortcutAction::ShowSymbolPicker, "showSymbolPicker", "ca|002C"},
      {ShortcutAction::ShowTelexGuide, "showTelexGuide", "ca|002F"},
      {ShortcutAction::ShowTpsKeyboard, "showTpsKeyboard", "ca|006A"},
      {ShortcutAction::OpenLastSettingsPane, "openLastSettingsPane", "ca|0073"},
  };
  // An action added without a row here fails at this point, which also keeps the indexing below in
  // bounds.
  ASSERT_EQ(std::size(cases), kShortcutActions.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kShortcutActions[i], c.action);
    EXPECT_EQ(name(c.action), c.name);
    // The name is part of the key in the settings file, so renaming an action would leave chords
    // already stored under the old name unread.
    EXPECT_EQ(settings_key_name(c.action), "globalShortcut." + std::string(c.name));
    EXPECT_EQ(chord::ComposingKeyChord::raw_value(default_chord(c.action), kLinux), c.stored);
  }
  EXPECT_EQ(label_key(ShortcutAction::OpenLastSettingsPane),
            strings::generated::StringKey::i18n_desktop_shortcutOpenSettings);
}

TEST(ShortcutAction, MatchingOnTheShippedDocument) {
  const SettingsDocument empty;
  struct Case {
    key_event::KeyEventSnapshot snapshot;
    std::string_view expected;
  };
  // The case of the letter does not matter, but the modifiers must match exactly: a missing Alt or
  // an extra Shift gives no match.
  const Case cases[] = {
      {press("c", kControlAlt), "toggleRomanization"},
      {press("C", kControlAlt), "toggleRomanization"},
      {press(",", kControlAlt), "showSymbolPicker"},
      {press("`"), "toggleTranslateSwapped"},
      {press("`", kShift), "none"},
      {press("c", {.shift = true, .control = true, .alt = true}), "none"},
      {press("c", kControl), "none"},
      {navigation_press(navigation::CandidateNavigation::Left), "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(matched(c.snapshot, empty), c.expected);
  }
}

TEST(ShortcutAction, StoredValuesReadByTheirKind) {
  const std::string key = "globalShortcut.showTelexGuide";
  struct Case {
    const char* label;
    nlohmann::json value;
    std::string_view chord;
    std::string_view slash_matches;
  };
  // A value that is not a string is ignored and the default stays. A string always replaces the
  // default, so empty or unusable text leaves the action without a chord. "|0061" is well formed,
  // but the letter a needs a modifier.
  const Case cases[] = {
      {"unbound", "", "none", "none"},
      {"a number keeps the default", 5, "Ctrl+Alt+/", "showTelexGuide"},
      {"null keeps the default", nullptr, "Ctrl+Alt+/", "showTelexGuide"},
      {"unreadable", "ctrl+/", "none", "none"},
      {"refused by make", "|0061", "none", "none"},
      {"rebound", stored("g", kControlAlt), "Ctrl+Alt+G", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const SettingsDocument document = document_with({{key, c.value}});
    EXPECT_EQ(label(chord_in(ShortcutAction::ShowTelexGuide, document, kLinux)), c.chord);
    EXPECT_EQ(matched(press("/", kControlAlt), document), c.slash_matches);
  }
  // chord_in gives no chord for both of these; translation_in keeps the reason, a ChordError for a
  // refused chord and Unreadable for text that does not parse.
  const auto refused =
      translation_in(ShortcutAction::ShowTelexGuide, document_with({{key, "|0061"}}), kLinux);
  EXPECT_EQ(std::get<chord::ChordError>(refused), chord::ChordError::NeedsModifier);
  EXPECT_TRUE(std::holds_alternative<chord::Unreadable>(
      translation_in(ShortcutAction::ShowTelexGuide, document_with({{key, ""}}), kLinux)));
}

TEST(ShortcutAction, StoreInWritesTheTextFormAndRaisesTheRevision) {
  SettingsDocument document;
  store_in(ShortcutAction::ToggleTps, document, make_chord("k", kControlShift), kLinux);
  EXPECT_EQ(document.raw_string("globalShortcut.toggleTps"), "cs|006B");
  EXPECT_EQ(matched(press("K", kControlShift), document), "toggleTps");
  // Clearing writes an empty string and keeps the entry, because a missing entry would bring the
  // default chord back.
  store_in(ShortcutAction::ToggleTps, document, std::nullopt, kLinux);
  EXPECT_EQ(document.raw_string("globalShortcut.toggleTps"), "");
  // Two calls to store_in so far, each raising the revision by one from 0.
  EXPECT_EQ(document.revision(), 2u);
  // An earlier action wins when two hold the same chord.
  store_in(ShortcutAction::OpenLastSettingsPane, document, make_chord("c", kControlAlt), kLinux);
  // toggleRomanization holds this chord only by default, yet it wins over the stored one: the
  // order of the actions decides, not whether the chord was stored.
  EXPECT_EQ(matched(press("c", kControlAlt), document), "toggleRomanization");
}

}  // namespace
}  // namespace hoana::desktop_core::keys::shortcut_actions
