/*
 * Drives whole input sessions by sending raw X keys through process_raw_key and checking three
 * results: the emits in the reply, the fields of state_, and the settings file on disk. A test
 * calls start() before any key, since that builds the runtime the keys go to. write_settings
 * changes the file behind the runtime's back, and the change takes effect on the next key or panel
 * call. The suite names are aliases of one fixture, so they group tests but share the same
 * helpers. Emit order matters in many checks, because hiding or committing old content has to
 * precede showing new content.
 */
#include "linux/core/session.h"

#include <gtest/gtest.h>

#include <functional>

#include "desktop/core/settings/setting_keys.h"
#include "engine/log/log.h"
#include "linux/core/tests/session_fixture.h"

namespace hoana::linux_core::testing {
namespace {

namespace emits = executor::emits;
namespace keys_doc = desktop_core::settings::document;
using desktop_core::keys::navigation::CandidateNavigation;
using desktop_core::settings::choices::InputMode;
using session::is_composing;

const std::string kMeal = "\xE9\xA3\x9F\xE9\xA3\xAF";  // 食飯
const std::string kI = "\xE6\x88\x91";                 // 我
constexpr std::uint32_t kComma = ',';
constexpr std::uint32_t kSlash = '/';

using SessionKeyRoad = SessionTest;

// The digits inside the typed text are part of the composition, so they neither pick a candidate
// nor commit. A single Space then commits the highlighted word for both syllables at once.
TEST_F(SessionKeyRoad, TypingAndSpaceCommitTheWord) {
  start();
  EXPECT_TRUE(type("tsiah8png7").handled);
  const auto reply = press(' ');
  ASSERT_TRUE(reply.handled);
  const auto* commit = find_emit<emits::Commit>(reply.emits);
  ASSERT_NE(commit, nullptr);
  EXPECT_EQ(commit->text, kMeal);
}

// An empty KeyReply means not handled and no emits. Keys are sent in the middle of a composition,
// where a plain key would be consumed, so an empty reply shows that these are filtered out before
// they reach the composition.
TEST_F(SessionKeyRoad, ModifierAndLockKeysAloneAndReleasesAreNotHandled) {
  start();
  type("tsiah");
  for (const std::uint32_t keysym :
       {0xFFE1u, 0xFFE2u, 0xFFE3u, 0xFFE9u, 0xFFEBu, 0xFFE5u, 0xFF7Fu, 0xFF14u, 0xFE03u, 0xFE11u}) {
    EXPECT_EQ(press(keysym), executor::KeyReply{}) << std::hex << keysym;
  }
  EXPECT_EQ(release('a'), executor::KeyReply{});
}

// Checks that a commit happens, and leaves its text open.
TEST_F(SessionKeyRoad, KeypadEnterCommitsLikeReturn) {
  start();
  type("tsiah");
  const auto reply = press(0xFF8D);
  ASSERT_TRUE(reply.handled);
  ASSERT_NE(find_emit<emits::Commit>(reply.emits), nullptr);
}

TEST_F(SessionKeyRoad, KeypadAndLeftTabKeysActLikeTheMainKeys) {
  start();
  struct Case {
    std::uint32_t variant, main;
  };
  // With the caret one letter back, so Delete has a letter to remove and every arrow moves.
  const Case cases[] = {{0xFE20, 0xFF09},                      // ISO_Left_Tab, Tab
                        {0xFF9F, 0xFFFF},                      // KP_Delete, Delete
                        {0xFF8D, kReturn}, {0xFF96, 0xFF51},   // KP_Left, Left
                        {0xFF99, kDown},   {0xFF9B, 0xFF56}};  // KP_Page_Down, Page_Down
  // Ends the session first so that both keys of a pair meet the same composition and caret;
  // otherwise the second reply would depend on what the first key left behind.
  const auto reply_after = [this](std::uint32_t keysym) {
    session::end_session(*runtime_, token_, state_);
    type("tsiah");
    press(0xFF51);
    return press(keysym);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.variant);
    const auto main = reply_after(c.main);
    // Without this check two unhandled, empty replies would count as equal and the comparison
    // would prove nothing.
    EXPECT_TRUE(main.handled);
    EXPECT_EQ(reply_after(c.variant), main);
  }
}

// With nothing composed, even keys that commit, cancel or navigate during a composition must reach
// the application, with no emits attached.
TEST_F(SessionKeyRoad, WithoutCompositionPlainKeysPassToTheApplication) {
  start();
  for (const std::uint32_t keysym : {static_cast<std::uint32_t>('1'), kReturn, kEscape, kDown}) {
    EXPECT_EQ(press(keysym), executor::KeyReply{}) << std::hex << keysym;
  }
  // Control with a letter stays the application's too.
  EXPECT_FALSE(press('a', key_translation::kControlMask).handled);
}

// The table is already on screen when the setting changes, so the next key has to take it down as
// well as refrain from showing a new one. The hide comes first in the reply, before any emits for
// the key itself.
TEST_F(SessionKeyRoad, CandidateWindowSwitchedOffHidesTheTableOnTheNextKey) {
  start();
  type("tsiah");
  ASSERT_TRUE(state_.has_candidates());
  write_settings(R"({"displayLanguage": "en", "candidateWindowEnabled": false})");
  const auto reply = press('8');
  ASSERT_FALSE(reply.emits.empty());
  EXPECT_EQ(reply.emits.front(), executor::Emit(emits::HideTable{}));
  EXPECT_EQ(find_emit<emits::ShowTable>(reply.emits), nullptr);
  EXPECT_FALSE(state_.table_shown);
}

// Scans each captured field value for the typed letters and for the committed word, over commits
// by Space and a punctuation key. Log fields added to the key path must keep to this rule.
TEST_F(SessionKeyRoad, NoRecordHoldsTheTypedText) {
  start();
  log::ScopedCapture capture;
  type("tsiah8png7");
  press(' ');
  type("gua2 ");
  press(',');
  // Guards against an empty capture: with no records the loops below would pass without checking
  // anything.
  bool saw_intent = false;
  for (const auto& record : capture.records()) {
    saw_intent = saw_intent || record.event == "key.intent";
    for (const auto& [key, value] : record.fields) {
      EXPECT_EQ(value.find("tsiah"), std::string::npos) << record.event << " " << key;
      EXPECT_EQ(value.find(kMeal), std::string::npos) << record.event << " " << key;
      EXPECT_EQ(value.find("gua"), std::string::npos) << record.event << " " << key;
    }
  }
  EXPECT_TRUE(saw_intent);
}

using HeldShortcut = SessionTest;

// The first press opens the picker and marks the shortcut as held, so a repeat is swallowed with
// no emits. The release returns an empty reply yet still ends the hold. The next press therefore
// acts again and, as the picker is open, closes it.
TEST_F(HeldShortcut, SymbolPickerOpensOnceWhileHeldAndAgainAfterRelease) {
  start();
  EXPECT_TRUE(press(kComma, kCtrlAlt).handled);
  ASSERT_TRUE(state_.symbol_picker.has_value());
  // Auto-repeat: consumed, nothing happens.
  EXPECT_EQ(press(kComma, kCtrlAlt), (executor::KeyReply{{}, true}));
  EXPECT_TRUE(state_.symbol_picker.has_value());
  EXPECT_EQ(release(kComma, kCtrlAlt), executor::KeyReply{});
  EXPECT_TRUE(press(kComma, kCtrlAlt).handled);
  EXPECT_FALSE(state_.symbol_picker.has_value());
}

TEST_F(HeldShortcut, TelexGuideTogglesOnceRomanizationOnEveryRepeat) {
  start();
  press(kSlash, kCtrlAlt);
  press(kSlash, kCtrlAlt);
  press(kSlash, kCtrlAlt);
  EXPECT_TRUE(state_.guide_shown);
  release(kSlash, kCtrlAlt);

  // This shortcut acts on each press with no release between: the first goes from TaiLo to Poj,
  // the second back to TaiLo. stored() reads the file, so each switch must be on disk by the time
  // press returns.
  press('c', kCtrlAlt);
  EXPECT_EQ(stored().choice(keys_doc::kInputMode), InputMode::Poj);
  press('c', kCtrlAlt);
  EXPECT_EQ(stored().choice(keys_doc::kInputMode), InputMode::TaiLo);
}

TEST_F(HeldShortcut, AnotherKeyBetweenRepeatsEndsTheHold) {
  start();
  press(kComma, kCtrlAlt);
  press(kEscape);  // closes the picker and forgets the held shortcut
  EXPECT_FALSE(state_.symbol_picker.has_value());
  // No release was sent, so a shortcut still held would be swallowed here as a repeat. The picker
  // opening again shows that Escape ended the hold.
  press(kComma, kCtrlAlt);
  EXPECT_TRUE(state_.symbol_picker.has_value());
}

using PasswordField = SessionTest;

// A plain key passes through with no composition started, but it still clears a pending automatic
// space. The mode shortcut keeps working and saves its change, while the picker shortcut is
// consumed without effect, so the application does not receive it.
TEST_F(PasswordField, PlainKeysPassAndOnlyGlobalShortcutsAct) {
  start();
  state_.password_field = true;
  state_.auto_space_pending = true;
  EXPECT_EQ(press('a'), executor::KeyReply{});
  EXPECT_FALSE(state_.auto_space_pending);
  EXPECT_FALSE(is_composing(*runtime_, token_));
  EXPECT_TRUE(press('c', kCtrlAlt).handled);
  EXPECT_EQ(stored().choice(keys_doc::kInputMode), InputMode::Poj);
  // The picker does not open in a password field.
  EXPECT_TRUE(press(kComma, kCtrlAlt).handled);
  EXPECT_FALSE(state_.symbol_picker.has_value());
}

// The field turns into a password field while the picker is open. The reply is not handled and
// still carries an emit, so a caller must apply the emits even when it passes the key on.
TEST_F(PasswordField, AnOpenPickerClosesOnTheNextKey) {
  start();
  press(kComma, kCtrlAlt);
  ASSERT_TRUE(state_.symbol_picker.has_value());
  state_.password_field = true;
  const auto reply = press('a');
  EXPECT_FALSE(reply.handled);
  EXPECT_EQ(reply.emits, std::vector<executor::Emit>{emits::HideTable{}});
  EXPECT_FALSE(state_.symbol_picker.has_value());
}

using SymbolPickerSession = SessionTest;

TEST_F(SymbolPickerSession, ASlotKeyInsertsTheSymbolAndRemembersIt) {
  start();
  const auto opened = press(kComma, kCtrlAlt);
  const auto* table = find_emit<emits::ShowTable>(opened.emits);
  ASSERT_NE(table, nullptr);
  ASSERT_GE(table->table.candidates.size(), 2u);
  const std::string second = table->table.candidates[1];
  release(kComma, kCtrlAlt);
  // Takes the key from the label shown beside the second row, so the test does not depend on which
  // slot keys are configured. The cast keeps the byte from being sign-extended into a wrong
  // keysym.
  const auto picked = press(static_cast<unsigned char>(table->table.labels[1][0]));
  ASSERT_TRUE(picked.handled);
  const auto* commit = find_emit<emits::Commit>(picked.emits);
  ASSERT_NE(commit, nullptr);
  EXPECT_EQ(commit->text, second);
  EXPECT_NE(find_emit<emits::HideTable>(picked.emits), nullptr);
  // The pick is written to the settings file, and the next opening reads its order from there.
  EXPECT_EQ(stored().recent_symbols(), std::vector<std::string>{second});
  // Next time the recent symbol comes first.
  const auto reopened = press(kComma, kCtrlAlt);
  EXPECT_EQ(find_emit<emits::ShowTable>(reopened.emits)->table.candidates.front(), second);
}

// Covers the three ways a key can meet an open picker: Down moves its cursor, Escape closes it and
// goes no further, and a letter that picks nothing closes it and is then read as normal typing
// within the same press.
TEST_F(SymbolPickerSession, ArrowsMoveEscapeClosesOtherKeysPassOn) {
  start();
  press(kComma, kCtrlAlt);
  const auto moved = press(kDown);
  ASSERT_TRUE(moved.handled);
  EXPECT_EQ(find_emit<emits::ShowTable>(moved.emits)->table.cursor, 1u);
  EXPECT_EQ(press(kEscape), (executor::KeyReply{{emits::HideTable{}}, true}));
  EXPECT_FALSE(state_.symbol_picker.has_value());

  press(kComma, kCtrlAlt);
  release(kComma, kCtrlAlt);
  // One press does both jobs: it closes the picker and starts a composition, so the letter is not
  // lost.
  const auto typed = press('t');
  EXPECT_TRUE(typed.handled);
  EXPECT_FALSE(state_.symbol_picker.has_value());
  EXPECT_TRUE(is_composing(*runtime_, token_));
}

// The picker takes the place of the candidates, so the composition is settled first. It commits
// the same word that Space would, and nothing is left composing behind the picker.
TEST_F(SymbolPickerSession, OpeningWhileComposingCommitsTheHighlightedCandidateFirst) {
  start();
  type("tsiah8png7");
  const auto reply = press(kComma, kCtrlAlt);
  const auto* commit = find_emit<emits::Commit>(reply.emits);
  ASSERT_NE(commit, nullptr);
  EXPECT_EQ(commit->text, kMeal);
  EXPECT_TRUE(state_.symbol_picker.has_value());
  EXPECT_FALSE(is_composing(*runtime_, token_));
}

// Recent symbols come from a file that can hold anything, so entries the symbol table does not
// know are dropped when the picker opens.
TEST_F(SymbolPickerSession, ARecentSymbolOutsideTheTableIsLeftOut) {
  start(R"({"displayLanguage": "en", "recentSymbols": ["zzz"]})");
  press(kComma, kCtrlAlt);
  ASSERT_TRUE(state_.symbol_picker.has_value());
  const auto& symbols = state_.symbol_picker->symbols;
  EXPECT_EQ(std::find(symbols.begin(), symbols.end(), "zzz"), symbols.end());
}

using TelexGuideSession = SessionTest;

TEST_F(TelexGuideSession, PlainEscapeOnlyClosesTheGuide) {
  start();
  const auto shown = press(kSlash, kCtrlAlt);
  const auto* guide = find_emit<emits::ShowTable>(shown.emits);
  ASSERT_NE(guide, nullptr);
  // The page size equals the row count, so the guide fits on one page. With no visible cursor and
  // no labels, no row looks selectable.
  EXPECT_EQ(guide->table.page_size, guide->table.candidates.size());
  EXPECT_FALSE(guide->table.cursor_visible);
  EXPECT_TRUE(guide->table.labels.empty());
  release(kSlash, kCtrlAlt);
  EXPECT_EQ(press(kEscape), (executor::KeyReply{{emits::HideTable{}}, true}));
  EXPECT_FALSE(state_.guide_shown);
}

// With Shift the key is not used up by closing the guide: the hide comes first, then the key goes
// on to its usual handling. Only the first emit is pinned, as the rest depends on that handling.
TEST_F(TelexGuideSession, ShiftEscapeClosesTheGuideAndGoesOn) {
  start();
  press(kSlash, kCtrlAlt);
  release(kSlash, kCtrlAlt);
  const auto reply = press(kEscape, key_translation::kShiftMask);
  EXPECT_FALSE(state_.guide_shown);
  ASSERT_FALSE(reply.emits.empty());
  EXPECT_EQ(reply.emits.front(), executor::Emit(emits::HideTable{}));
}

// The guide covers the candidate table without ending the composition. The next letter or digit
// both closes the guide and extends the composition, so the reply shows a table again.
TEST_F(TelexGuideSession, ATypedKeyBringsTheCandidatesBack) {
  start();
  type("tsiah");
  press(kSlash, kCtrlAlt);
  release(kSlash, kCtrlAlt);
  const auto reply = press('8');
  EXPECT_TRUE(reply.handled);
  EXPECT_FALSE(state_.guide_shown);
  EXPECT_NE(find_emit<emits::ShowTable>(reply.emits), nullptr);
}

using PhoneticSymbolList = SessionTest;

// ㆣㄨㄚˋ converts to 我 as it is typed; Space at its end opens the list "1 我", on which Space,
// Return and the slot keys (digit row and keypad, by key code) commit it.
TEST_F(PhoneticSymbolList, EveryCommitKeyCommitsTheConvertedWord) {
  // The key code is needed as well as the keysym, because in this mode the digit keys also type
  // phonetic symbols and slot keys are recognised by their physical position.
  struct Key {
    std::uint32_t keysym, keycode;
  };
  struct Case {
    const char* name;
    std::vector<Key> keys;
  };
  constexpr Key kSpace{' ', 65}, kEnter{kReturn, 36}, kKeypadEnter{0xFF8D, 104};
  // Return commits directly from the converted text. In the other rows the first Space only opens
  // the list, and the second key commits from it.
  const Case cases[] = {
      {"Return", {kEnter}},
      {"Space Space", {kSpace, kSpace}},
      {"Space Return", {kSpace, kEnter}},
      {"Space keypad Enter", {kSpace, kKeypadEnter}},
      {"Space 1", {kSpace, {'1', 10}}},
      {"Space keypad 1", {kSpace, {0xFFB1, 87}}},
  };
  start(R"({"displayLanguage": "en", "inputMode": "tps"})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    press('E', key_translation::kShiftMask, 26);
    press('j', 0, 44);
    press('8', 0, 17);
    // The fourth key completes the syllable, and the preedit already shows the converted word
    // before any commit key is pressed.
    const auto converted = press('4', 0, 13);
    const auto* preedit = find_emit<emits::Preedit>(converted.emits);
    ASSERT_NE(preedit, nullptr);
    EXPECT_EQ(preedit->text, kI);
    executor::KeyReply reply;
    // Keeps just the last reply, so the commit must come from the final key of the sequence.
    for (const Key& key : c.keys) reply = press(key.keysym, 0, key.keycode);
    EXPECT_TRUE(reply.handled);
    const auto* commit = find_emit<emits::Commit>(reply.emits);
    ASSERT_NE(commit, nullptr);
    EXPECT_EQ(commit->text, kI);
    EXPECT_FALSE(is_composing(*runtime_, token_));
    EXPECT_FALSE(state_.has_candidates());
    // All cases share one runtime, so the session is ended to give the next row an empty start.
    session::end_session(*runtime_, token_, state_);
  }
}

using InputModeSwitch = SessionTest;

// A romanized composition cannot continue in phonetic symbols, so it is committed when the next
// key finds the mode changed.
TEST_F(InputModeSwitch, CrossingThePhoneticSymbolsCommitsTheComposition) {
  start();
  type("tsiah");
  write_settings(R"({"displayLanguage": "en", "inputMode": "tps"})");
  const auto reply = press('1', 0, 10);
  const auto* commit = find_emit<emits::Commit>(reply.emits);
  ASSERT_NE(commit, nullptr);
  EXPECT_NE(commit->text.find("tsiah"), std::string::npos);
}

// Every road that can meet a composition typed before the switch commits it once, hides the
// table it left, and only then does its own work: a key is read as one with no composition.
TEST_F(InputModeSwitch, EveryRoadCommitsOnceBeforeItsOwnWork) {
  struct Case {
    const char* name;
    // Stored as a function so that it runs after the composition is typed and the settings file is
    // switched, not while the table of cases is built.
    std::function<executor::KeyReply()> road;
    // Variant indices of what follows the commit and the hidden table.
    std::vector<std::size_t> after;
    bool handled;
    // Only a key read in the new mode starts a composition of its own.
    bool composing = false;
  };
  // Compares emits by kind alone, so the cases need not spell out the contents of a preedit or
  // table.
  const auto index = [](executor::Emit emit) { return emit.index(); };
  const Case cases[] = {
      {"Escape, passed on", [this] { return press(kEscape); }, {}, false},
      {"BackSpace, passed on", [this] { return press(0xFF08); }, {}, false},
      {"a phonetic symbol key",
       [this] { return press('1', 0, 10); },
       {index(emits::Preedit{})},
       true,
       true},
      {"panel navigation",
       [this] {
         // Panel navigation returns bare emits, so they are wrapped as a handled reply to fit the
         // shared checks. The commit has removed the candidates, which leaves nothing to move and
         // no further emits.
         return executor::KeyReply{
             session::navigate_from_panel(*runtime_, token_, state_, CandidateNavigation::Down),
             true};
       },
       {},
       true},
      {"symbol picker",
       [this] { return press(kComma, kCtrlAlt); },
       {index(emits::ShowTable{})},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds a new runtime and rewrites the default settings, which undoes the mode switch made by
    // the previous case.
    start();
    type("tsiah");
    ASSERT_TRUE(state_.table_shown);
    write_settings(R"({"displayLanguage": "en", "inputMode": "tps"})");
    // Capturing starts after the typing, so the count below covers the road under test alone.
    log::ScopedCapture capture;
    const auto reply = c.road();
    EXPECT_EQ(capture.events("commitComposition").size(), 1u);
    // Must stop the test here on a short reply, as the lines below index the first three emits.
    // Their order is fixed: preedit hidden, text committed, table hidden.
    ASSERT_GE(reply.emits.size(), 3u);
    EXPECT_EQ(reply.emits[0], executor::Emit(emits::HidePreedit{}));
    const auto* commit = std::get_if<emits::Commit>(&reply.emits[1]);
    ASSERT_NE(commit, nullptr);
    EXPECT_EQ(commit->text, "tsiah");
    EXPECT_EQ(reply.emits[2], executor::Emit(emits::HideTable{}));
    std::vector<std::size_t> after;
    for (std::size_t i = 3; i < reply.emits.size(); ++i) after.push_back(reply.emits[i].index());
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(reply.handled, c.handled);
    EXPECT_EQ(is_composing(*runtime_, token_), c.composing);
    EXPECT_FALSE(state_.has_candidates());
    session::end_session(*runtime_, token_, state_);
  }
}

// TaiLo and Poj share the same kind of typed letters, so a switch between them lets the next key
// extend the composition without a commit.
TEST_F(InputModeSwitch, BetweenTheRomanizationsTheCompositionStays) {
  start();
  type("tsiah");
  write_settings(R"({"displayLanguage": "en", "inputMode": "poj"})");
  const auto reply = press('8');
  EXPECT_EQ(find_emit<emits::Commit>(reply.emits), nullptr);
  EXPECT_TRUE(is_composing(*runtime_, token_));
}

// Unlike a key typed after the switch, the shortcut itself commits nothing: the exact list of
// emits holds no Commit, and the composition is still alive afterwards.
TEST_F(InputModeSwitch, TheShortcutKeepsThePreeditAndHidesTheTable) {
  start();
  type("tsiah");
  const auto reply = press('p', kCtrlAlt);
  EXPECT_EQ(reply.emits, (std::vector<executor::Emit>{emits::HideTable{}, emits::StatusChanged{},
                                                      emits::ShowModeInfo{}}));
  EXPECT_EQ(stored().choice(keys_doc::kInputMode), InputMode::Tps);
  EXPECT_TRUE(is_composing(*runtime_, token_));
}

// The file is reloaded before the shortcut is matched, so an empty binding applies to this very
// press. The file holds no inputMode, so reading TaiLo back shows that nothing was saved over the
// default.
TEST_F(InputModeSwitch, AShortcutUnboundInTheFileActsNoMore) {
  start();
  type("tsiah");
  write_settings(R"({"displayLanguage": "en", "globalShortcut.toggleTps": ""})");
  const auto reply = press('p', kCtrlAlt);
  EXPECT_EQ(find_emit<emits::StatusChanged>(reply.emits), nullptr);
  EXPECT_EQ(stored().choice(keys_doc::kInputMode), InputMode::TaiLo);
}

using EndSession = SessionTest;

// The first call hides the table and forgets it was shown, so a second call has nothing to emit.
// Ending a session twice is therefore harmless.
TEST_F(EndSession, DropsTheCompositionWithoutCommitAndHidesTheTableOnce) {
  start();
  type("tsiah");
  EXPECT_EQ(session::end_session(*runtime_, token_, state_),
            std::vector<executor::Emit>{emits::HideTable{}});
  EXPECT_FALSE(is_composing(*runtime_, token_));
  EXPECT_FALSE(state_.has_candidates());
  EXPECT_TRUE(session::end_session(*runtime_, token_, state_).empty());
  // The next key starts afresh and commits nothing of the old composition.
  const auto reply = type("a");
  EXPECT_EQ(find_emit<emits::Commit>(reply.emits), nullptr);
}

// A composition belongs to the context token that typed it. Ending a session under token 2, with
// its own state, must not touch the one under token 1.
TEST_F(EndSession, LeavesAnotherContextsCompositionAlone) {
  start();
  type("tsiah");
  session::EngineState other;
  session::end_session(*runtime_, runtime::ContextToken{2}, other);
  EXPECT_TRUE(is_composing(*runtime_, token_));
}

// Password and capability values describe the focused field rather than the session, so they must
// survive the reset. The shortcut is left unreleased on purpose, to give the reset a held shortcut
// to clear.
TEST_F(EndSession, ClearsTheGuidePickerAndHeldShortcutButNotTheFieldFacts) {
  start();
  state_.capabilities = 1u << 5;
  press(kComma, kCtrlAlt);
  state_.password_field = true;
  EXPECT_EQ(session::end_session(*runtime_, token_, state_),
            std::vector<executor::Emit>{emits::HideTable{}});
  EXPECT_FALSE(state_.symbol_picker.has_value());
  EXPECT_FALSE(state_.pending_shortcut.has_value());
  EXPECT_TRUE(state_.password_field);
  EXPECT_EQ(state_.capabilities, 1u << 5);
}

using PanelNavigation = SessionTest;

// No layout is set, which counts as vertical, so Down means the next candidate and the cursor goes
// from 0 to 1 instead of a page ahead.
TEST_F(PanelNavigation, MovesTheCandidateCursor) {
  start();
  type("tsiah");
  const auto emits =
      session::navigate_from_panel(*runtime_, token_, state_, CandidateNavigation::Down);
  const auto* table = find_emit<emits::ShowTable>(emits);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->table.cursor, 1u);
}

// Having candidates is not enough: while the guide covers them, moving a cursor the user cannot
// see must do nothing.
TEST_F(PanelNavigation, NothingWithoutCandidatesOrWithTheGuide) {
  start();
  EXPECT_TRUE(
      session::navigate_from_panel(*runtime_, token_, state_, CandidateNavigation::Down).empty());
  type("tsiah");
  press(kSlash, kCtrlAlt);
  EXPECT_TRUE(
      session::navigate_from_panel(*runtime_, token_, state_, CandidateNavigation::Down).empty());
}

TEST_F(PanelNavigation, AnOpenPickerMoves) {
  start();
  press(kComma, kCtrlAlt);
  const auto emits =
      session::navigate_from_panel(*runtime_, token_, state_, CandidateNavigation::Down);
  ASSERT_NE(find_emit<emits::ShowTable>(emits), nullptr);
  // The picker keeps its own selection, apart from that of the candidates, and the move has to
  // land there.
  EXPECT_EQ(state_.symbol_picker->selection.cursor, 1u);
}

}  // namespace
}  // namespace hoana::linux_core::testing
