/*
 * Checks how stored settings become key bindings, and how a key press is then matched to an
 * action. Most cases build a small document from key and value pairs, resolve it with
 * from_document, and compare the result with a one-line description of the bound chords. The
 * remaining tests cover the switches held beside the chords, the names and intents of actions, and
 * the list of settings that have a key path.
 */
#include "desktop/core/keys/bindings.h"

#include <gtest/gtest.h>

#include "desktop/core/keys/key_path_settings.h"
#include "desktop/core/tests/key_test_support.h"

namespace hoana::desktop_core::keys::bindings {
namespace {

using namespace keys::testing;
using action::kChordFields;

// Every bound field as "action=Label" (".2" for a second field), in field order.
std::string describe(const ComposingKeyBindings& bindings) {
  // Unbound fields print nothing, so a chord lost to another field shows up as a missing entry.
  // Space in the second confirm field prints as confirmHighlighted.2=Space. The order comes from
  // kChordFields and not from the document, which lets expected strings be compared whole.
  std::string out;
  for (std::size_t i = 0; i < kChordFields.size(); ++i) {
    if (!bindings.chords[i]) continue;
    if (!out.empty()) out += ' ';
    out += action::name(kChordFields[i].action);
    if (kChordFields[i].field == ChordField::Second) out += ".2";
    out += '=' + label(bindings.chords[i]);
  }
  return out;
}

// The result of an empty document. The alternate script action has no shipped chord and is
// therefore absent here; it appears only in cases that bind it.
constexpr std::string_view kShipped =
    "nextCandidate=Tab previousCandidate=Shift+Tab pageForward=] pageBackward=[ "
    "confirmHighlighted=Enter confirmHighlighted.2=Space commitLiteral=Shift+Enter";

TEST(ComposingKeyBindings, FromDocumentResolvesStoredValues) {
  // Built by the helper instead of written out, so the cases do not depend on the text form in
  // which chords are stored.
  const std::string enter = stored("\r", kNone);
  const std::string control1 = stored("1", kControl);
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, nlohmann::json>> values;
    std::string_view expected;
  };
  // A missing or non-text value keeps the shipped chord, while an empty or unreadable text unbinds
  // the field. When two fields want one chord, the loser is left unbound: Enter on nextCandidate
  // empties confirmHighlighted, and with Ctrl+1 on both pageForward and commitLiteral the later
  // field has it, without "]" coming back. Afterwards confirmHighlighted regains Enter only if
  // both confirm fields are empty and no other field holds Enter; commitLiteral regains
  // Shift+Enter under the same condition. That keeps a way to confirm or commit without taking a
  // chord the user placed elsewhere.
  const Case cases[] = {
      {"empty document", {}, kShipped},
      {"telex leaves the chords", {{"toneInputScheme", "telex"}}, kShipped},
      {"a number is ignored", {{"composingShortcut.pageBackward", 12}}, kShipped},
      {"unbound next candidate",
       {{"composingShortcut.nextCandidate", ""}},
       "previousCandidate=Shift+Tab pageForward=] pageBackward=[ confirmHighlighted=Enter "
       "confirmHighlighted.2=Space commitLiteral=Shift+Enter"},
      {"unreadable is unbound, not shipped",
       {{"composingShortcut.pageForward", "]]"}},
       "nextCandidate=Tab previousCandidate=Shift+Tab pageBackward=[ confirmHighlighted=Enter "
       "confirmHighlighted.2=Space commitLiteral=Shift+Enter"},
      {"a customised chord wins over a shipped one",
       {{"composingShortcut.nextCandidate", enter}},
       "nextCandidate=Enter previousCandidate=Shift+Tab pageForward=] pageBackward=[ "
       "confirmHighlighted.2=Space commitLiteral=Shift+Enter"},
      {"Tab on the alternate script",
       {{"composingShortcut.commitAlternateScript", stored("\t", kNone)}},
       "previousCandidate=Shift+Tab pageForward=] pageBackward=[ confirmHighlighted=Enter "
       "confirmHighlighted.2=Space commitLiteral=Shift+Enter commitAlternateScript=Tab"},
      {"two customised fields: the later keeps it",
       {{"composingShortcut.pageForward", control1}, {"composingShortcut.commitLiteral", control1}},
       "nextCandidate=Tab previousCandidate=Shift+Tab pageBackward=[ confirmHighlighted=Enter "
       "confirmHighlighted.2=Space commitLiteral=Ctrl+1"},
      {"both confirm fields unbound get Enter back",
       {{"composingShortcut.confirmHighlighted", ""},
        {"composingShortcut.confirmHighlighted.second", ""}},
       "nextCandidate=Tab previousCandidate=Shift+Tab pageForward=] pageBackward=[ "
       "confirmHighlighted=Enter commitLiteral=Shift+Enter"},
      {"no Enter back when another field holds it",
       {{"composingShortcut.confirmHighlighted", ""},
        {"composingShortcut.confirmHighlighted.second", ""},
        {"composingShortcut.pageBackward", enter}},
       "nextCandidate=Tab previousCandidate=Shift+Tab pageForward=] pageBackward=Enter "
       "commitLiteral=Shift+Enter"},
      {"commit literal unbound gets Shift+Enter back",
       {{"composingShortcut.commitLiteral", ""}},
       kShipped},
      {"commit literal stays unbound when Shift+Enter is taken",
       {{"composingShortcut.commitLiteral", ""},
        {"composingShortcut.nextCandidate", stored("\r", kShift)}},
       "nextCandidate=Shift+Enter previousCandidate=Shift+Tab pageForward=] pageBackward=[ "
       "confirmHighlighted=Enter confirmHighlighted.2=Space"},
      {"a stored shipped chord counts as shipped",
       {{"composingShortcut.commitAlternateScript.second", stored(" ", kNone)},
        {"composingShortcut.confirmHighlighted.second", stored(" ", kNone)}},
       "nextCandidate=Tab previousCandidate=Shift+Tab pageForward=] pageBackward=[ "
       "confirmHighlighted=Enter commitLiteral=Shift+Enter commitAlternateScript.2=Space"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since the rows share one assertion.
    SCOPED_TRACE(c.label);
    const auto bindings = ComposingKeyBindings::from_document(document_with(c.values), kLinux);
    EXPECT_EQ(describe(bindings), c.expected);
  }
}

TEST(ComposingKeyBindings, DocumentSwitchesAndDefaults) {
  // The defaults are pinned field by field first, so the comparison with an empty document below
  // also fixes what that document yields.
  const auto shipped = ComposingKeyBindings::defaults();
  EXPECT_EQ(describe(shipped), kShipped);
  EXPECT_EQ(shipped.slot_key_set, intent::CandidateSlotKeySet::Letters);
  EXPECT_EQ(shipped.input_mode, settings::choices::InputMode::TaiLo);
  EXPECT_TRUE(shipped.candidate_window_enabled);
  // Whole-object equality, so a setting whose fallback differs from its default fails here even if
  // no line above names it.
  EXPECT_EQ(ComposingKeyBindings::from_document({}, kLinux), shipped);

  struct Case {
    const char* label;
    std::vector<std::pair<std::string, nlohmann::json>> values;
    intent::CandidateSlotKeySet slots;
    bool window;
    settings::choices::InputMode mode;
  };
  using intent::CandidateSlotKeySet;
  using settings::choices::InputMode;
  // Only the exact text "telex" switches the slot keys to digits; another case or a list leaves
  // letters. The window switch needs a real boolean: the text "false" leaves it on. In that same
  // row "poj" is still read, so one unusable value does not discard the others.
  const Case cases[] = {
      {"telex",
       {{"toneInputScheme", "telex"}},
       CandidateSlotKeySet::Digits,
       true,
       InputMode::TaiLo},
      {"Telex is not telex",
       {{"toneInputScheme", "Telex"}},
       CandidateSlotKeySet::Letters,
       true,
       InputMode::TaiLo},
      {"telex as a list",
       {{"toneInputScheme", {"telex"}}},
       CandidateSlotKeySet::Letters,
       true,
       InputMode::TaiLo},
      {"window off, tps",
       {{"candidateWindowEnabled", false}, {"inputMode", "tps"}},
       CandidateSlotKeySet::Letters,
       false,
       InputMode::Tps},
      {"window as a text",
       {{"candidateWindowEnabled", "false"}, {"inputMode", "poj"}},
       CandidateSlotKeySet::Letters,
       true,
       InputMode::Poj},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto bindings = ComposingKeyBindings::from_document(document_with(c.values), kLinux);
    EXPECT_EQ(bindings.slot_key_set, c.slots);
    EXPECT_EQ(bindings.candidate_window_enabled, c.window);
    EXPECT_EQ(bindings.input_mode, c.mode);
  }
}

// Tab alone and Shift+Tab belong to different actions, which makes Tab a good probe: a lookup that
// ignored modifiers would give both presses the same answer.
TEST(ComposingKeyBindings, ActionForMatchesModifiersExactly) {
  const auto bindings = ComposingKeyBindings::defaults();
  const auto action_of = [&](const key_event::KeyEventSnapshot& snapshot) {
    const auto found = ComposingKeyBindings::action_for(bindings, snapshot, kLinux);
    return found ? std::string(action::name(*found)) : "none";
  };
  EXPECT_EQ(action_of(press("\t", kShift)), "previousCandidate");
  // An extra modifier means no match; the lookup does not fall back to plain Tab.
  EXPECT_EQ(action_of(press("\t", kControl)), "none");
  EXPECT_EQ(action_of(press("\t")), "nextCandidate");
  // Ctrl+Y's control character stands for Tab.
  EXPECT_EQ(action_of(press("\x19")), "nextCandidate");
  EXPECT_EQ(action_of(press(" ")), "confirmHighlighted");
  // A navigation key that no chord names gives no action here.
  EXPECT_EQ(action_of(navigation_press(navigation::CandidateNavigation::Left)), "none");

  const auto unbound = ComposingKeyBindings::from_document(
      document_with({{"composingShortcut.nextCandidate", ""}}), kLinux);
  // An unbound field matches nothing, and the shipped Tab does not return at lookup time.
  EXPECT_EQ(ComposingKeyBindings::action_for(unbound, press("\t"), kLinux), std::nullopt);
  EXPECT_EQ(label(ComposingKeyBindings::chord(unbound, ComposingAction::NextCandidate,
                                              ChordField::Primary)),
            "none");
  // Each field is read separately: Space is the second confirm chord, while nextCandidate has no
  // second chord and reads as "none".
  EXPECT_EQ(label(ComposingKeyBindings::chord(bindings, ComposingAction::ConfirmHighlighted,
                                              ChordField::Second)),
            "Space");
  EXPECT_EQ(label(ComposingKeyBindings::chord(bindings, ComposingAction::NextCandidate,
                                              ChordField::Second)),
            "none");
}

TEST(ComposingKeyBindings, ActionNamesKeysAndIntents) {
  EXPECT_EQ(action::from_raw("commitLiteral"), ComposingAction::CommitLiteral);
  // Raw names are case-sensitive, and an unknown or empty one gives no action instead of a
  // default.
  EXPECT_EQ(action::from_raw("CommitLiteral"), std::nullopt);
  EXPECT_EQ(action::from_raw(""), std::nullopt);
  // The second field adds ".second" to the action's key, whereas the primary field uses the plain
  // name. Stored documents rely on these exact strings.
  EXPECT_EQ(action::settings_key_name(ComposingAction::ConfirmHighlighted, ChordField::Second),
            "composingShortcut.confirmHighlighted.second");
  EXPECT_EQ(action::settings_key_name_for_raw("pageForward"), "composingShortcut.pageForward");
  // Paging forward maps to PageDown and backward to PageUp. Confirming commits the highlighted
  // candidate, while the literal commit is the plain Commit intent, so the two must not be
  // swapped.
  const std::pair<ComposingAction, std::string_view> intents[] = {
      {ComposingAction::NextCandidate, "Navigate(NextCandidate)"},
      {ComposingAction::PreviousCandidate, "Navigate(PreviousCandidate)"},
      {ComposingAction::PageForward, "Navigate(PageDown)"},
      {ComposingAction::PageBackward, "Navigate(PageUp)"},
      {ComposingAction::ConfirmHighlighted, "CommitHighlightedCandidate"},
      {ComposingAction::CommitLiteral, "Commit"},
      {ComposingAction::CommitAlternateScript, "CommitAlternateScript"},
  };
  for (const auto& [a, expected] : intents) EXPECT_EQ(action::intent(a).debug(), expected);
}

TEST(ComposingKeyBindings, KeyPathSettingsListsFortyFiveRows) {
  using namespace key_path_settings;
  const auto rows = key_path_settings::key_path_settings();
  // An assertion that ends the test, because rows[44] below would read past the end of a shorter
  // list.
  ASSERT_EQ(rows.size(), 45u);
  // Samples from each stretch of the list: choices at 0 and 3, switches from 4 to 34, chords at 35
  // and 44. Position matters as well as content, so inserting a row near the front shifts the
  // later checks.
  EXPECT_EQ(rows[0], KeyPathSetting(Choice{"inputMode", "tl"}));
  EXPECT_EQ(rows[3], KeyPathSetting(Choice{"syllableSeparator", "hyphen"}));
  EXPECT_EQ(rows[4], KeyPathSetting(Switch{"isTranslateSwapped", true}));
  EXPECT_EQ(rows[5], KeyPathSetting(Switch{"autoSpaceEnabled", false}));
  EXPECT_EQ(rows[11], KeyPathSetting(Switch{"kautianAltReadingEnabled", true}));
  EXPECT_EQ(rows[26], KeyPathSetting(Switch{"iHoanaDictEnabled", false}));
  EXPECT_EQ(rows[31], KeyPathSetting(Switch{"khiin", false}));
  EXPECT_EQ(rows[34], KeyPathSetting(Switch{"devDictEnabled", true}));
  EXPECT_EQ(rows[35], KeyPathSetting(Chord{"composingShortcut.nextCandidate"}));
  EXPECT_EQ(rows[44], KeyPathSetting(Chord{"composingShortcut.commitAlternateScript.second"}));
}

}  // namespace
}  // namespace hoana::desktop_core::keys::bindings
