/*
 * Pins how shortcut chords move between the global and composing registries when a recording, a
 * query or a repair meets the same chord in several fields. The recording and repair tests build a
 * settings document, run the operation on it and compare its stored shortcut keys as one string;
 * the query test only reads. In those strings a name with nothing after the equals sign is a
 * shortcut stored as cleared, while a name that is absent was not written and so keeps its
 * default. Expectations rest on the Linux defaults, so changing a shipped chord can change them.
 */
#include "desktop/core/keys/shortcut_conflicts.h"

#include <gtest/gtest.h>

#include "desktop/core/keys/recorder.h"
#include "desktop/core/tests/key_test_support.h"

namespace hoana::desktop_core::keys::shortcut_conflicts {
namespace {

using namespace keys::testing;
using action::ChordField;
using action::ComposingAction;
using recorder::RecorderTarget;

using Values = std::vector<std::pair<std::string, nlohmann::json>>;

// The shortcut keys a document stores, "key=value" in key order; other keys are left out.
std::string stored_shortcuts(const SettingsDocument& document) {
  std::string out;
  for (const auto& [key, value] : document.values()) {
    if (!key.starts_with("globalShortcut.") && !key.starts_with("composingShortcut.")) continue;
    // The space goes in only before later entries, so a document without shortcut keys gives an
    // empty string.
    if (!out.empty()) out += ' ';
    // Cuts at the first dot only, so composingShortcut.commitLiteral.second prints as
    // commitLiteral.second. Sorting was done on the full key, which is why composing names come
    // before global ones in the expected strings. A value that is not a string is dumped as JSON,
    // so the number 3 prints as toggleTps=3.
    out += key.substr(key.find('.') + 1) + '=' +
           (value.is_string() ? value.get<std::string>() : value.dump());
  }
  return out;
}

// Storing a chord writes it to the target and writes an empty value to the other fields that hold
// it, whether by default or by an earlier recording. Control+Alt+P starts as the default of
// toggleTps, so recording it for toggleRomanization leaves "toggleRomanization=ca|0070
// toggleTps=".
TEST(ShortcutConflicts, RecordingTakesTheChordFromEveryOtherField) {
  struct Case {
    const char* label;
    Values values;
    RecorderTarget target;
    // No chord means the recording clears the target.
    std::optional<chord::ComposingKeyChord> chord;
    std::string_view expected;
  };
  // A stored chord is its modifier letters, a bar and the character in hex: ca|0063 is
  // Control+Alt+C, and |0009 is Tab with no modifier.
  const Case cases[] = {
      {"a global default gives way",
       {},
       RecorderTarget::global(ShortcutAction::ToggleRomanization),
       make_chord("p", kControlAlt),
       "toggleRomanization=ca|0070 toggleTps="},
      {"a composing field takes a global default",
       {},
       RecorderTarget::composing(ComposingAction::CommitLiteral, ChordField::Primary),
       make_chord("c", kControlAlt),
       "commitLiteral=ca|0063 toggleRomanization="},
      {"a composing field takes a shipped composing chord",
       {},
       RecorderTarget::composing(ComposingAction::CommitAlternateScript, ChordField::Primary),
       make_chord("\t", kNone),
       "commitAlternateScript=|0009 nextCandidate="},
      {"a global recording clears stored composing chords",
       {{"composingShortcut.pageForward", stored("k", kControlAlt)},
        {"composingShortcut.commitLiteral.second", stored("k", kControlAlt)}},
       RecorderTarget::global(ShortcutAction::ShowTpsKeyboard),
       make_chord("k", kControlAlt),
       "commitLiteral.second= pageForward= showTpsKeyboard=ca|006B"},
      {"clearing frees nothing else",
       {},
       RecorderTarget::composing(ComposingAction::NextCandidate, ChordField::Primary),
       std::nullopt,
       "nextCandidate="},
      {"clearing a global action",
       {},
       RecorderTarget::global(ShortcutAction::ToggleTps),
       std::nullopt,
       "toggleTps="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SettingsDocument document = document_with(c.values);
    RecorderTarget::store(c.target, document, c.chord, kLinux);
    // Comparing the whole string also catches a write to a field that should have been left alone.
    EXPECT_EQ(stored_shortcuts(document), c.expected);
  }
}

TEST(ShortcutConflicts, QueriesListHoldersInOrder) {
  // All three fields store Control+Alt+C, which is also the default of toggleRomanization.
  const SettingsDocument document =
      document_with({{"globalShortcut.showTelexGuide", stored("c", kControlAlt)},
                     {"globalShortcut.openLastSettingsPane", stored("c", kControlAlt)},
                     {"composingShortcut.pageBackward", stored("c", kControlAlt)}});
  // The composing holder is not listed, since this query covers global actions only. The order is
  // not the key order of the document, which would put openLastSettingsPane first.
  EXPECT_EQ(conflicting_global_actions(document, ShortcutAction::ToggleRomanization, kLinux),
            (std::vector{ShortcutAction::ShowTelexGuide, ShortcutAction::OpenLastSettingsPane}));
  // A cleared shortcut holds no chord, so it cannot conflict with another cleared or unset one.
  EXPECT_TRUE(conflicting_global_actions(document_with({{"globalShortcut.toggleTps", ""}}),
                                         ShortcutAction::ToggleTps, kLinux)
                  .empty());
  // toggleRomanization is not stored, so its default still applies and the recorded Control+Alt+C
  // chords shadow it.
  EXPECT_EQ(defaults_shadowed_by_recordings(document, kLinux),
            std::vector{ShortcutAction::ToggleRomanization});

  // A field is listed for its effective chord and for its stored one, which the duplicate
  // removal may have taken from it.
  const SettingsDocument both = document_with(
      {{"composingShortcut.pageForward", "c|0031"}, {"composingShortcut.commitLiteral", "c|0031"}});
  // Both fields store Control+1, but building the bindings leaves a repeated chord on just one of
  // them. The query therefore needs the document as well as the bindings.
  const auto bindings = bindings::ComposingKeyBindings::from_document(both, kLinux);
  const auto chord = make_chord("1", kControl);
  // With no field to leave out, both holders are listed, the one that lost the chord in the
  // bindings included.
  EXPECT_EQ(composing_fields_holding(both, bindings, chord, std::nullopt, kLinux),
            (std::vector<ChordFieldRef>{{ComposingAction::PageForward, ChordField::Primary},
                                        {ComposingAction::CommitLiteral, ChordField::Primary}}));
  // The field passed here is left out, so a field being recorded does not count as a conflict with
  // itself.
  EXPECT_EQ(composing_fields_holding(
                both, bindings, chord,
                ChordFieldRef{ComposingAction::PageForward, ChordField::Primary}, kLinux),
            (std::vector<ChordFieldRef>{{ComposingAction::CommitLiteral, ChordField::Primary}}));
}

// Fixes the precedence of the repair: a recording beats a default in either registry, and a global
// recording beats a composing one. Two global recordings of one chord both stay, as the case with
// five fields shows: toggleTps and showTpsKeyboard keep ca|0078 while the three composing fields
// are cleared.
TEST(ShortcutConflicts, ResolveAcrossRegistries) {
  struct Case {
    const char* label;
    Values values;
    std::string_view expected;
  };
  const Case cases[] = {
      {"a recorded global chord wins over a default",
       {{"globalShortcut.toggleTps", stored("c", kControlAlt)}},
       "toggleRomanization= toggleTps=ca|0063"},
      {"a stored plain letter is cleared",
       {{"globalShortcut.toggleRomanization", "|0061"}},
       "toggleRomanization="},
      {"other refusals and unreadable texts stay",
       {{"globalShortcut.toggleRomanization", "|001B"}, {"globalShortcut.toggleTps", "p"}},
       "toggleRomanization=|001B toggleTps=p"},
      {"a composing recording wins over a global default",
       {{"composingShortcut.nextCandidate", stored("`", kNone)}},
       "nextCandidate=|0060 toggleTranslateSwapped="},
      {"a global recording wins over a shipped composing chord",
       {{"globalShortcut.toggleTranslateSwapped", stored("\t", kNone)}},
       "nextCandidate= toggleTranslateSwapped=|0009"},
      {"a global recording wins over a composing recording",
       {{"globalShortcut.toggleTps", stored("k", kControlAlt)},
        {"composingShortcut.commitAlternateScript", stored("k", kControlAlt)}},
       "commitAlternateScript= toggleTps=ca|006B"},
      {"one chord on five fields of both registries",
       {{"globalShortcut.toggleTps", stored("x", kControlAlt)},
        {"globalShortcut.showTpsKeyboard", stored("x", kControlAlt)},
        {"composingShortcut.nextCandidate", stored("x", kControlAlt)},
        {"composingShortcut.pageForward", stored("x", kControlAlt)},
        {"composingShortcut.commitLiteral.second", stored("x", kControlAlt)}},
       "commitLiteral.second= nextCandidate= pageForward= showTpsKeyboard=ca|0078 "
       "toggleTps=ca|0078"},
      {"a number is the default and changes nothing",
       {{"globalShortcut.toggleTps", 3}},
       "toggleTps=3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SettingsDocument document = document_with(c.values);
    resolve_across_registries(document, kLinux);
    EXPECT_EQ(stored_shortcuts(document), c.expected);
  }

  // Nothing to mend, nothing written: the revision stays.
  SettingsDocument shipped;
  // An empty document has only defaults, so this also shows that the shipped Linux chords hold no
  // clash the repair would have to write down.
  resolve_across_registries(shipped, kLinux);
  EXPECT_EQ(shipped.revision(), 0u);
  EXPECT_TRUE(shipped.values().empty());
}

}  // namespace
}  // namespace hoana::desktop_core::keys::shortcut_conflicts
