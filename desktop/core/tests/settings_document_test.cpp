/*
 * Checks how a settings document reads, edits, counts and resets its stored JSON values. Typed
 * readers look a value up through a key that carries its own default, while setters, removals and
 * resets change the values and move a revision number. apply runs an edit and can refuse it when
 * the revision has no room left to move. Stored chords and recent symbols are further layers over
 * the same raw values, so their tests compare both the interpreted result and what was written.
 * Each test builds its own documents.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/keys/stored_chords.h"
#include "desktop/core/settings/document.h"
#include "desktop/core/settings/setting_keys.h"

namespace hoana::desktop_core::settings::document {
namespace {

using nlohmann::json;

// Hands the values to the constructor instead of calling setters, so the document starts at
// exactly the given revision and later comparisons need no correction for the set-up.
SettingsDocument with(std::initializer_list<std::pair<const char*, json>> entries,
                      std::uint64_t revision = 0) {
  Values values;
  for (const auto& [name, value] : entries) values.emplace(name, value);
  return SettingsDocument(revision, std::move(values));
}

TEST(SettingsDocument, TypedReadersFallBackToTheKeyDefault) {
  // The default is true so that a stored false is the one row that proves the flag was read; the
  // other rows hold no boolean and must fall back.
  constexpr BoolKey kOn{"flag", true};
  constexpr I64Key kNumber{"number", 7};
  constexpr TextKey kText{"text", "fallback"};
  struct Case {
    const char* label;
    json stored;
    bool boolean;
    std::int64_t number;
    std::string text;
  };
  // Each value is read through all three types, and a reader accepts its own JSON type without
  // converting: 0 is not false, and 3.0 is not the integer 3. 1 << 63 is 9223372036854775808, one
  // more than the largest signed value, so the number falls back to 7 instead of wrapping to a
  // negative.
  const Case cases[] = {
      {"false", json(false), false, 7, "fallback"},
      {"text", json("x"), true, 7, "x"},
      {"zero", json(0), true, 0, "fallback"},
      {"negative", json(-5), true, -5, "fallback"},
      {"largest signed", json(std::numeric_limits<std::int64_t>::max()), true,
       std::numeric_limits<std::int64_t>::max(), "fallback"},
      {"unsigned above signed range", json(std::uint64_t{1} << 63), true, 7, "fallback"},
      {"float", json(3.0), true, 7, "fallback"},
      {"null", json(nullptr), true, 7, "fallback"},
      {"array", json::array({"a"}), true, 7, "fallback"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const SettingsDocument d = with({{"flag", c.stored}, {"number", c.stored}, {"text", c.stored}});
    EXPECT_EQ(d.boolean(kOn), c.boolean);
    EXPECT_EQ(d.i64(kNumber), c.number);
    EXPECT_EQ(d.string(kText), c.text);
  }
  const SettingsDocument empty;
  EXPECT_TRUE(empty.boolean(kOn));
  EXPECT_EQ(empty.i64(kNumber), 7);
  EXPECT_EQ(empty.string(kText), "fallback");
  EXPECT_FALSE(empty.contains("flag"));
  // A stored null still counts as present, although the typed readers treat it like a missing
  // value. Code that asks contains() must not conclude that a reader will return something other
  // than the default.
  EXPECT_TRUE(with({{"flag", json(nullptr)}}).contains("flag"));
  EXPECT_EQ(with({{"flag", json(1)}}).raw_string("flag"), std::nullopt);
}

TEST(SettingsDocument, ChoicesReadTheirExactTextsOnly) {
  struct Case {
    json stored;
    InputMode mode;
    CandidateLayoutChoice layout;
    CandidateSizeChoice size;
  };
  // The same value is stored under all three keys, so each row also shows that a text meant for
  // one choice leaves the others at their defaults: "poj" changes the mode and keeps Vertical and
  // Size20. Matching is exact in case and spacing. "TL" gives TaiLo only because that is the
  // default, as "POJ" falling back to TaiLo shows. The words small, medium and large are still
  // read, as sizes 15, 20 and 23.
  const Case cases[] = {
      {json("tl"), InputMode::TaiLo, CandidateLayoutChoice::Vertical, CandidateSizeChoice::Size20},
      {json("poj"), InputMode::Poj, CandidateLayoutChoice::Vertical, CandidateSizeChoice::Size20},
      {json("tps"), InputMode::Tps, CandidateLayoutChoice::Vertical, CandidateSizeChoice::Size20},
      {json("TL"), InputMode::TaiLo, CandidateLayoutChoice::Vertical, CandidateSizeChoice::Size20},
      {json("POJ"), InputMode::TaiLo, CandidateLayoutChoice::Vertical, CandidateSizeChoice::Size20},
      {json(7), InputMode::TaiLo, CandidateLayoutChoice::Vertical, CandidateSizeChoice::Size20},
      {json(nullptr), InputMode::TaiLo, CandidateLayoutChoice::Vertical,
       CandidateSizeChoice::Size20},
      {json("horizontal"), InputMode::TaiLo, CandidateLayoutChoice::Horizontal,
       CandidateSizeChoice::Size20},
      {json("expandable"), InputMode::TaiLo, CandidateLayoutChoice::Vertical,
       CandidateSizeChoice::Size20},
      {json("13"), InputMode::TaiLo, CandidateLayoutChoice::Vertical, CandidateSizeChoice::Size13},
      {json("small"), InputMode::TaiLo, CandidateLayoutChoice::Vertical,
       CandidateSizeChoice::Size15},
      {json("17"), InputMode::TaiLo, CandidateLayoutChoice::Vertical, CandidateSizeChoice::Size17},
      {json("medium"), InputMode::TaiLo, CandidateLayoutChoice::Vertical,
       CandidateSizeChoice::Size20},
      {json("large"), InputMode::TaiLo, CandidateLayoutChoice::Vertical,
       CandidateSizeChoice::Size23},
      {json(" 23"), InputMode::TaiLo, CandidateLayoutChoice::Vertical, CandidateSizeChoice::Size20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    const SettingsDocument d = with(
        {{"inputMode", c.stored}, {"candidateLayout", c.stored}, {"candidateTextSize", c.stored}});
    EXPECT_EQ(d.choice(kInputMode), c.mode);
    EXPECT_EQ(d.choice(kCandidateLayout), c.layout);
    EXPECT_EQ(d.choice(kCandidateTextSize), c.size);
  }
  EXPECT_EQ(with({{"toneInputScheme", "telex"}}).choice(kToneInputScheme), ToneInputScheme::Telex);
  EXPECT_EQ(with({{"toneInputScheme", "Telex"}}).choice(kToneInputScheme),
            ToneInputScheme::Standard);
}

TEST(SettingsDocument, StringListsAreAllTextsOrTheDefault) {
  // A constexpr key that refers to this array needs it to have static storage, since the address
  // of an ordinary local is not a constant expression.
  static constexpr std::string_view kFallback[] = {"d"};
  constexpr TextListKey kList{"list", kFallback};
  using Texts = std::vector<std::string>;
  // Empty and repeated texts come back as stored; filtering is left to recent_symbols.
  EXPECT_EQ(with({{"list", json::array({"a", "", "a"})}}).string_list(kList),
            (Texts{"a", "", "a"}));
  // A stored empty list is a value in its own right and does not bring the default back.
  EXPECT_EQ(with({{"list", json::array()}}).string_list(kList), Texts{});
  // One entry that is not a text discards the whole list: the result is the default "d", not the
  // readable part "a".
  EXPECT_EQ(with({{"list", json::array({"a", 1})}}).string_list(kList), Texts{"d"});
  EXPECT_EQ(with({{"list", "a"}}).string_list(kList), Texts{"d"});
  EXPECT_EQ(SettingsDocument().string_list(kList), Texts{"d"});
}

TEST(SettingsDocument, RevisionMovesWithEverySetterAndEveryRealRemoval) {
  struct Case {
    const char* label;
    SettingsDocument start;
    std::function<void(SettingsDocument&)> edit;
    // How far the edit moves the revision, not the revision it ends at.
    std::uint64_t added;
  };
  // A setter counts even when it writes the value already stored, but a removal counts only if the
  // key was there. A reset counts once per key it removes: the last row loses inputMode and
  // autoSpaceEnabled, which makes 2, while displayLanguage is outside the general group and adds
  // nothing.
  const Case cases[] = {
      {"set_bool of the stored value", with({{"autoSpaceEnabled", true}}),
       [](SettingsDocument& d) { d.set_bool(kAutoSpaceEnabled, true); }, 1},
      {"set_i64", {}, [](SettingsDocument& d) { d.set_i64(kUpdateNextCheckMs, 5); }, 1},
      {"set_string_list",
       {},
       [](SettingsDocument& d) { d.set_string_list(kRecentSymbols, {"a"}); },
       1},
      {"set_raw_string", {}, [](SettingsDocument& d) { d.set_raw_string("x", "y"); }, 1},
      {"remove of a missing key", {}, [](SettingsDocument& d) { d.remove("inputMode"); }, 0},
      {"remove of a stored key", with({{"inputMode", "poj"}}),
       [](SettingsDocument& d) { d.remove("inputMode"); }, 1},
      {"reset_general of an untouched document", with({{"displayLanguage", "en"}}),
       [](SettingsDocument& d) { d.reset_general(); }, 0},
      {"reset_general of two of its keys",
       with({{"inputMode", "poj"}, {"autoSpaceEnabled", true}, {"displayLanguage", "en"}}),
       [](SettingsDocument& d) { d.reset_general(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The table is const, so the edit runs on a copy.
    SettingsDocument d = c.start;
    const std::uint64_t before = d.revision();
    c.edit(d);
    EXPECT_EQ(d.revision() - before, c.added);
  }

  // At the largest revision the setters keep the number where it is instead of wrapping to 0. They
  // give no sign of this, so a caller that must know whether its change was counted has to go
  // through apply.
  SettingsDocument top = with({}, std::numeric_limits<std::uint64_t>::max());
  top.set_bool(kAutoSpaceEnabled, false);
  top.set_raw("x", json(1));
  EXPECT_EQ(top.revision(), std::numeric_limits<std::uint64_t>::max());
}

TEST(SettingsDocument, ApplyAtTheLastRevisionRefusesWhatItCannotCount) {
  const Values stored{{"autoSpaceEnabled", json(false)}};
  struct Case {
    const char* label;
    std::uint64_t revision;
    std::function<void(SettingsDocument&)> edit;
    std::optional<bool> moved;  // none: refused
    Values after;
  };
  // Both edits use the same setter; against the stored false, only this one changes a value.
  const auto set_true = [](SettingsDocument& d) { d.set_bool(kAutoSpaceEnabled, true); };
  const auto set_false = [](SettingsDocument& d) { d.set_bool(kAutoSpaceEnabled, false); };
  // Below the last revision, writing the stored value again yields true, because the setter counts
  // although the values stay equal. At the last revision the same edit yields false instead of an
  // error, since no difference is left uncounted. An edit that would really change or remove
  // something there is refused.
  const Case cases[] = {
      {"a change below the last revision", 7, set_true, true, {{"autoSpaceEnabled", json(true)}}},
      {"nothing below the last revision", 7, [](SettingsDocument&) {}, false, stored},
      {"the stored value below the last revision", 7, set_false, true, stored},
      {"a change at the last revision", kLastRevision, set_true, std::nullopt, stored},
      {"a removal at the last revision", kLastRevision,
       [](SettingsDocument& d) { d.remove(kAutoSpaceEnabled.name); }, std::nullopt, stored},
      {"the stored value at the last revision", kLastRevision, set_false, false, stored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SettingsDocument d(c.revision, stored);
    const auto applied = d.apply(c.edit);
    // Asks whether the row expects a result at all. The optional holds a bool, so an expected
    // false also takes this branch.
    if (c.moved) {
      ASSERT_TRUE(applied.has_value());
      EXPECT_EQ(*applied, *c.moved);
    } else {
      ASSERT_FALSE(applied.has_value());
      EXPECT_EQ(applied.error().describe(),
                "the revision is at its largest value, 18446744073709551615, and cannot count "
                "this change");
    }
    // Compared after a refusal too: an edit that could not be counted must leave the values
    // exactly as they were.
    EXPECT_EQ(d.values(), c.after);
  }
}

TEST(SettingsDocument, ResetsRemoveExactlyTheirKeys) {
  Values all;
  // Each key gets true whatever its real type, because a reset goes by name and does not look at
  // the value.
  const auto put = [&](std::string_view name) { all.emplace(std::string(name), json(true)); };
  for (const BoolKey& key : kDictionarySourceKeys) put(key.name);
  for (const std::string_view name : kGlobalShortcutKeys) put(name);
  for (const std::string_view name :
       {"inputMode", "keyboardLayout", "lastRomanizationMode", "tpsKeyboardShown",
        "toneInputScheme", "isTranslateSwapped", "autoSpaceEnabled", "candidateWindowEnabled",
        "literalRomanCandidateEnabled", "syllableSeparator", "nasalMarkerUppercaseEnabled",
        "candidateAppearanceMode", "candidateLayout", "candidateDisplayMode", "candidateTextSize",
        "customDictEnabled", "displayLanguage", "recentSymbols", "updateNextCheckMs",
        "composingShortcut.nextCandidate", "composingShortcut.previousCandidate",
        "composingShortcut.pageForward", "composingShortcut.pageBackward",
        "composingShortcut.confirmHighlighted", "composingShortcut.confirmHighlighted.second",
        "composingShortcut.commitLiteral", "composingShortcut.commitLiteral.second",
        "composingShortcut.commitAlternateScript", "composingShortcut.commitAlternateScript.second",
        // Not a stored key: the reset leaves it.
        "composingShortcut.nextCandidate.second"}) {
    put(name);
  }
  struct Case {
    const char* label;
    void (SettingsDocument::*reset)();
    std::size_t removed;
  };
  // The composing count comes from four actions with one chord and three with two: 4 + 3 × 2 = 10.
  // A key newly added to a reset must be added to the names above as well as to its count, because
  // removing a name that is not in the document changes neither the size nor the revision.
  const Case cases[] = {
      {"general", &SettingsDocument::reset_general, 11},
      {"appearance", &SettingsDocument::reset_appearance, 4},
      {"dictionary sources", &SettingsDocument::reset_dictionary_sources, 25},
      {"composing shortcuts", &SettingsDocument::reset_composing_shortcuts, 10},
      {"global shortcuts", &SettingsDocument::reset_global_shortcuts, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SettingsDocument d(0, all);
    (d.*c.reset)();
    EXPECT_EQ(all.size() - d.values().size(), c.removed);
    // The document starts at revision 0 and each removed key counts once, so the revision equals
    // the number of removals.
    EXPECT_EQ(d.revision(), c.removed);
    // These keys belong to none of the five groups and must survive each reset.
    EXPECT_TRUE(d.contains("customDictEnabled"));
    EXPECT_TRUE(d.contains("displayLanguage"));
    EXPECT_TRUE(d.contains("composingShortcut.nextCandidate.second"));
  }
}

TEST(SettingsDocument, StoredComposingChordHasThreeOutcomes) {
  using keys::action::ChordField;
  using keys::action::ComposingAction;
  using keys::chord::ComposingKeyChord;
  using keys::stored_chords::NotStored;
  using keys::stored_chords::StoredAsNoChord;
  using keys::stored_chords::StoredComposingChord;
  namespace stored_chords = keys::stored_chords;
  // The platform is fixed so that the stored text does not depend on where the tests run.
  constexpr auto kLinux = DesktopPlatform::Linux;
  const auto chord = ComposingKeyChord::make("j", keys::Modifiers{.control = true}, kLinux);
  ASSERT_TRUE(chord.has_value());
  const std::string stored = ComposingKeyChord::raw_value(*chord, kLinux);
  constexpr auto kAction = ComposingAction::CommitLiteral;
  const std::string name = "composingShortcut.commitLiteral.second";

  struct Case {
    const char* label;
    std::optional<json> value;
    StoredComposingChord expected;
  };
  // NotStored means there is no text under the key: it is missing, or holds a number or null. Once
  // a text is there, even an empty or unreadable one, the answer is StoredAsNoChord. Keeping the
  // two apart lets a caller tell a field that was never set from one that was deliberately
  // cleared.
  const Case cases[] = {
      {"missing", std::nullopt, NotStored{}},
      {"a number", json(3), NotStored{}},
      {"null", json(nullptr), NotStored{}},
      {"the empty text", json(""), StoredAsNoChord{}},
      {"unreadable text", json("ctrl+j"), StoredAsNoChord{}},
      {"a refused chord", json("|0061"), StoredAsNoChord{}},
      {"a chord", json(stored), *chord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SettingsDocument d;
    // The missing row leaves the document untouched, whereas the null row does store a value.
    if (c.value) d.set_raw(name, *c.value);
    EXPECT_EQ(stored_chords::stored_composing_chord(d, kAction, ChordField::Second, kLinux),
              c.expected);
    // Only the second field's key was written, so the primary field must not pick up its value.
    EXPECT_EQ(stored_chords::stored_composing_chord(d, kAction, ChordField::Primary, kLinux),
              StoredComposingChord(NotStored{}));
  }

  SettingsDocument d;
  stored_chords::set_composing_chord(d, kAction, ChordField::Primary, *chord, kLinux);
  EXPECT_EQ(d.raw_string("composingShortcut.commitLiteral"), stored);
  // Clearing a chord writes the empty text instead of removing the key. With a removal, the read
  // below would give NotStored, and the fact that the field was cleared would be lost. Both writes
  // count, which brings the revision to 2.
  stored_chords::set_composing_chord(d, kAction, ChordField::Primary, std::nullopt, kLinux);
  EXPECT_EQ(d.raw_string("composingShortcut.commitLiteral"), "");
  EXPECT_EQ(d.revision(), 2u);
  EXPECT_EQ(stored_chords::stored_composing_chord(d, kAction, ChordField::Primary, kLinux),
            StoredComposingChord(StoredAsNoChord{}));
}

TEST(SettingsDocument, RecentSymbolsAreDistinctNonEmptyAndAtMostNine) {
  using Texts = std::vector<std::string>;
  struct Case {
    const char* label;
    json stored;
    Texts expected;
  };
  // Empty texts and repeats are dropped before the limit of nine is applied. In the last row the
  // second "1" takes up no place, so "9" still fits and only "10" is cut. A single number among
  // the texts empties the whole list, in line with string_list.
  const Case cases[] = {
      {"repeats and an empty text", json::array({"a", "", "a", "b"}), Texts{"a", "b"}},
      {"a number among texts", json::array({"a", 1}), Texts{}},
      {"not a list", json("a"), Texts{}},
      {"twelve symbols",
       json::array({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}),
       Texts{"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"nine after repeats", json::array({"1", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}),
       Texts{"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(with({{"recentSymbols", c.stored}}).recent_symbols(), c.expected);
  }
}

TEST(SettingsDocument, NotingARecentSymbol) {
  SettingsDocument d = with({{"recentSymbols", json::array({"「", "」"})}}, 5);
  d.note_recent_symbol("「");  // already first: nothing to write
  EXPECT_EQ(d.revision(), 5u);
  // Noting a symbol that is already in the list moves it to the front without adding a second
  // copy, and the move costs one revision, from 5 to 6.
  d.note_recent_symbol("」");
  EXPECT_EQ(d.revision(), 6u);
  EXPECT_EQ(d.values().at("recentSymbols"), json::array({"」", "「"}));
  d.note_recent_symbol("，");
  EXPECT_EQ(d.recent_symbols(), (std::vector<std::string>{"，", "」", "「"}));

  // The comparison is with the list as it reads, so a messy list that reads as ["a"] stays.
  SettingsDocument messy = with({{"recentSymbols", json::array({"a", "", "a"})}});
  messy.note_recent_symbol("a");
  EXPECT_EQ(messy.revision(), 0u);
  // The list is already at its limit, so the new symbol goes in front and the oldest entry, "9",
  // drops off the end.
  SettingsDocument full;
  full.set_string_list(kRecentSymbols, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
  full.note_recent_symbol("x");
  EXPECT_EQ(full.recent_symbols(),
            (std::vector<std::string>{"x", "1", "2", "3", "4", "5", "6", "7", "8"}));
}

}  // namespace
}  // namespace hoana::desktop_core::settings::document
