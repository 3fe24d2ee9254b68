/*
 * Checks how a key press becomes a decision for a phonetic input method, and how presses pick
 * candidate slots or drive the symbol picker. intent takes a key snapshot, whether text is being
 * composed, whether a candidate list is shown, the bindings and the platform, and returns a kind
 * with its payload. The tables compare the debug text of that result, so slot, flip flag and typed
 * text are checked along with the kind.
 */
#include "desktop/core/keys/intent_decision.h"

#include <gtest/gtest.h>

#include "desktop/core/keys/candidate_slot_key_set.h"
#include "desktop/core/keys/symbol_picker_intent.h"
#include "desktop/core/tests/key_test_support.h"

namespace hoana::desktop_core::keys::intent {
namespace {

using namespace keys::testing;
using bindings::ComposingKeyBindings;
using navigation::CandidateNavigation;
using Nav = CandidateNavigation;

// Names the settings a table row runs under, so that a row need not carry a document; bindings_for
// turns each into key bindings.
enum class Bindings { Shipped, Telex, WindowOff, Tps, TpsWindowOff };

// All setups but Shipped go through from_document and so through the reading of stored settings,
// with just the keys that matter written.
ComposingKeyBindings bindings_for(Bindings setup) {
  switch (setup) {
    case Bindings::Shipped:
      return ComposingKeyBindings::defaults();
    case Bindings::Telex:
      return ComposingKeyBindings::from_document(document_with({{"toneInputScheme", "telex"}}),
                                                 kLinux);
    case Bindings::WindowOff:
      return ComposingKeyBindings::from_document(document_with({{"candidateWindowEnabled", false}}),
                                                 kLinux);
    case Bindings::Tps:
      return ComposingKeyBindings::from_document(document_with({{"inputMode", "tps"}}), kLinux);
    case Bindings::TpsWindowOff:
      return ComposingKeyBindings::from_document(
          document_with({{"inputMode", "tps"}, {"candidateWindowEnabled", false}}), kLinux);
  }
  // Reached only by a value outside the enum. The switch has no default label, so a compiler can
  // warn when a new setup lacks its case.
  return ComposingKeyBindings::defaults();
}

// A Home or End press: it has no text and is marked as a non-character key, so its meaning rests
// on caret_edge.
key_event::KeyEventSnapshot edge(navigation::CaretEdge caret_edge) {
  key_event::KeyEventSnapshot snapshot;
  snapshot.non_character_key = true;
  snapshot.caret_edge = caret_edge;
  return snapshot;
}

// Text and key code are given apart because a keypad key may type its digit or nothing: code 97
// comes with the text 1, or with no text when Num Lock is off.
key_event::KeyEventSnapshot keypad(std::string_view text, std::uint16_t virtual_key) {
  return press_at(text, virtual_key);
}

// A snapshot with its default values, for a press that typed nothing and names no movement.
key_event::KeyEventSnapshot nothing() { return {}; }

// A list is shown only during composition in these tests, so the three constants leave out the
// fourth combination.
struct State {
  bool composing;
  bool candidates;
};
constexpr State kIdle{false, false};
constexpr State kComposing{true, false};
constexpr State kListed{true, true};

// With a list shown, bound actions and slot keys come before typing, so q picks slot 0 instead of
// entering a letter. Without a list Tab has nothing to navigate and ends the composition. While
// idle, only a key that can begin a composition is kept, such as a; digits, commas, Enter and
// Escape pass through, as there is nothing to finish or cancel.
TEST(ComposingKeyIntent, DecisionTable) {
  struct Case {
    const char* label;
    // press gives text and modifiers, press_at adds a key code. The code matters where Shift
    // alters the text: Shift with the semicolon key types a colon, and 186 still names the key of
    // slot 8.
    key_event::KeyEventSnapshot snapshot;
    // The same key can mean different things in each state: Left walks a shown list, and Control
    // turns it into a caret move. Control+Up goes to the start, but Control+PageUp has no caret
    // meaning and ends the composition.
    State state;
    // Telex types tones with letters, so 5 is plain text there and the digit row is free to pick
    // slots; q then types even with a list. The phonetic-symbol layout types with the digit row as
    // well, so key 1 picks slot 0 with a list and types its symbol without one.
    Bindings setup;
    // Turning the candidate window off changes what opening keys do: in the symbol layout Down no
    // longer opens a list but commits and passes on, and in the shipped setup Tab becomes a plain
    // Commit.
    std::string_view expected;
  };
  // Printable text that cannot join the composition, such as a comma or U+00E2, gives
  // CommitThenInsert with that text as payload. A Control chord, a private-use character or an
  // ill-formed byte gives CommitThenPassThrough, which carries no text. In the symbol layout
  // Control with a comma or question mark is the exception and inserts. A keypad digit picks a
  // slot when its text agrees with its key code; 0 has no slot, so it is inserted from the keypad
  // and typed as a symbol from the digit row.
  const Case cases[] = {
      // Bound actions with a list shown.
      {"Tab", press("\t"), kListed, Bindings::Shipped, "Navigate(NextCandidate)"},
      {"Shift+Tab", press("\t", kShift), kListed, Bindings::Shipped, "Navigate(PreviousCandidate)"},
      {"]", press("]"), kListed, Bindings::Shipped, "Navigate(PageDown)"},
      {"[", press("["), kListed, Bindings::Shipped, "Navigate(PageUp)"},
      {"Enter", press("\r"), kListed, Bindings::Shipped, "CommitHighlightedCandidate"},
      {"Space", press(" "), kListed, Bindings::Shipped, "CommitHighlightedCandidate"},
      {"Shift+Enter", press("\r", kShift), kListed, Bindings::Shipped, "Commit"},
      {"q", press("q"), kListed, Bindings::Shipped, "SelectCandidateSlot { slot: 0, flip: false }"},
      {"Shift+Q", press("Q", kShift), kListed, Bindings::Shipped,
       "SelectCandidateSlot { slot: 0, flip: true }"},
      {"Shift+semicolon key", press_at(":", 186, kShift), kListed, Bindings::Shipped,
       "SelectCandidateSlot { slot: 8, flip: true }"},
      {"Control+q is no slot", press("q", kControl), kListed, Bindings::Shipped,
       "CommitThenPassThrough"},
      // Caret and list movement.
      {"Left navigates the list", navigation_press(Nav::Left), kListed, Bindings::Shipped,
       "Navigate(Left)"},
      {"Right navigates the list", navigation_press(Nav::Right), kListed, Bindings::Shipped,
       "Navigate(Right)"},
      {"Control+Left", navigation_press(Nav::Left, kControl), kListed, Bindings::Shipped,
       "MoveCaret(Left)"},
      {"Control+Right", navigation_press(Nav::Right, kControl), kListed, Bindings::Shipped,
       "MoveCaret(Right)"},
      {"Control+Up", navigation_press(Nav::Up, kControl), kListed, Bindings::Shipped,
       "MoveCaret(Start)"},
      {"Control+PageUp has no caret meaning", navigation_press(Nav::PageUp, kControl), kListed,
       Bindings::Shipped, "CommitThenPassThrough"},
      {"Home", edge(navigation::CaretEdge::Start), kListed, Bindings::Shipped, "MoveCaret(Start)"},
      {"End", edge(navigation::CaretEdge::End), kComposing, Bindings::Shipped, "MoveCaret(End)"},
      {"Home while idle", edge(navigation::CaretEdge::Start), kIdle, Bindings::Shipped,
       "PassThrough"},
      // Text keys while composing.
      {"a", press("a"), kComposing, Bindings::Shipped, "Input(\"a\")"},
      {"5 is a tone digit", press("5"), kComposing, Bindings::Shipped, "Input(\"5\")"},
      {"-", press("-"), kComposing, Bindings::Shipped, "Input(\"-\")"},
      {",", press(","), kComposing, Bindings::Shipped, "CommitThenInsert(\",\")"},
      {"Control+C", press("c", kControl), kComposing, Bindings::Shipped, "CommitThenPassThrough"},
      {"BackSpace", press("\x08"), kComposing, Bindings::Shipped, "DeleteBackward"},
      {"Delete", press("\x7F"), kListed, Bindings::Shipped, "DeleteBackward"},
      {"Escape", press("\x1B"), kComposing, Bindings::Shipped, "Cancel"},
      {"Escape with a list", press("\x1B"), kListed, Bindings::Shipped, "Cancel"},
      {"Shift+Enter without a list", press("\r", kShift), kComposing, Bindings::Shipped, "Commit"},
      {"Tab without a list", press("\t"), kComposing, Bindings::Shipped, "CommitThenPassThrough"},
      {"Tab with the window off", press("\t"), kComposing, Bindings::WindowOff, "Commit"},
      {"nothing typed while composing", nothing(), kComposing, Bindings::Shipped,
       "CommitThenPassThrough"},
      {"a function key's private-use text", press("\uF704"), kComposing, Bindings::Shipped,
       "CommitThenPassThrough"},
      {"an ill-formed byte", press("\xFF"), kComposing, Bindings::Shipped, "CommitThenPassThrough"},
      {"non-ASCII letter", press("\u00E2"), kComposing, Bindings::Shipped,
       "CommitThenInsert(\"\u00E2\")"},
      // Idle.
      {"a while idle", press("a"), kIdle, Bindings::Shipped, "Input(\"a\")"},
      {"5 while idle", press("5"), kIdle, Bindings::Shipped, "PassThrough"},
      {", while idle", press(","), kIdle, Bindings::Shipped, "PassThrough"},
      {"BackSpace while idle", press("\x08"), kIdle, Bindings::Shipped, "PassThrough"},
      {"Escape while idle", press("\x1B"), kIdle, Bindings::Shipped, "PassThrough"},
      {"Enter while idle", press("\r"), kIdle, Bindings::Shipped, "PassThrough"},
      {"nothing typed while idle", nothing(), kIdle, Bindings::Shipped, "PassThrough"},
      // Telex.
      {"telex f", press("f"), kComposing, Bindings::Telex, "TelexKey(\"f\")"},
      {"telex F", press("F"), kComposing, Bindings::Telex, "TelexKey(\"F\")"},
      {"telex f while idle", press("f"), kIdle, Bindings::Telex, "PassThrough"},
      {"telex z while idle", press("z"), kIdle, Bindings::Telex, "TelexKey(\"z\")"},
      {"telex 3 picks", press_at("3", 51), kListed, Bindings::Telex,
       "SelectCandidateSlot { slot: 2, flip: false }"},
      {"telex Shift+3 flips", press_at("#", 51, kShift), kListed, Bindings::Telex,
       "SelectCandidateSlot { slot: 2, flip: true }"},
      {"telex q with a list types", press("q"), kListed, Bindings::Telex, "TelexKey(\"q\")"},
      {"telex 5 is no tone digit", press("5"), kComposing, Bindings::Telex,
       "CommitThenInsert(\"5\")"},
      // The phonetic-symbol layout.
      {"tps symbol", press("a"), kComposing, Bindings::Tps, "TpsKey(\"\u3107\")"},
      {"tps symbol while idle", press("a"), kIdle, Bindings::Tps, "TpsKey(\"\u3107\")"},
      {"tps digit row picks first", press_at("1", 49), kListed, Bindings::Tps,
       "SelectCandidateSlot { slot: 0, flip: false }"},
      {"tps digit row types without a list", press_at("1", 49), kComposing, Bindings::Tps,
       "TpsKey(\"\u3105\")"},
      {"tps space with a list", press(" "), kListed, Bindings::Tps, "CommitHighlightedCandidate"},
      {"tps space composing", press(" "), kComposing, Bindings::Tps, "TpsKey(\" \")"},
      {"tps space idle", press(" "), kIdle, Bindings::Tps, "PassThrough"},
      {"tps Escape with a list", press("\x1B"), kListed, Bindings::Tps, "CloseCandidates"},
      {"tps Escape without a list", press("\x1B"), kComposing, Bindings::Tps, "Cancel"},
      {"tps Down opens", navigation_press(Nav::Down), kComposing, Bindings::Tps, "OpenCandidates"},
      {"tps Left moves", navigation_press(Nav::Left), kComposing, Bindings::Tps, "MoveCaret(Left)"},
      {"tps Down, window off", navigation_press(Nav::Down), kComposing, Bindings::TpsWindowOff,
       "CommitThenPassThrough"},
      {"tps Tab opens", press("\t"), kComposing, Bindings::Tps, "OpenCandidates"},
      {"tps Enter commits", press("\r"), kComposing, Bindings::Tps, "Commit"},
      {"tps Shift+Enter", press("\r", kShift), kComposing, Bindings::Tps, "CommitAsTyped"},
      {"tps Shift+Enter with a list", press("\r", kShift), kListed, Bindings::Tps, "CommitAsTyped"},
      {"tps Tab with a list", press("\t"), kListed, Bindings::Tps, "Navigate(NextCandidate)"},
      {"tps Control+comma", press(",", kControl), kComposing, Bindings::Tps,
       "CommitThenInsert(\",\")"},
      {"tps Control+Shift+question mark", press("?", kControlShift), kComposing, Bindings::Tps,
       "CommitThenInsert(\"?\")"},
      {"tps Control+tilde is no punctuation chord", press("~", kControl), kComposing, Bindings::Tps,
       "CommitThenPassThrough"},
      {"tps Control+comma idle", press(",", kControl), kIdle, Bindings::Tps, "PassThrough"},
      {"tps key without a symbol", press("`"), kComposing, Bindings::Tps,
       "CommitThenInsert(\"`\")"},
      {"tps keypad 1 typing 1", keypad("1", 97), kListed, Bindings::Tps,
       "SelectCandidateSlot { slot: 0, flip: false }"},
      {"tps keypad 1 without Num Lock", keypad("", 97), kListed, Bindings::Tps,
       "CommitThenPassThrough"},
      {"tps keypad 0", keypad("0", 96), kListed, Bindings::Tps, "CommitThenInsert(\"0\")"},
      {"tps digit-row 0", press_at("0", 48), kListed, Bindings::Tps, "TpsKey(\"\u3122\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Bindings are built anew for each row, so no case depends on the order of the table.
    const auto decided =
        intent(c.snapshot, c.state.composing, c.state.candidates, bindings_for(c.setup), kLinux);
    EXPECT_EQ(decided.debug(), c.expected);
  }
}

TEST(ComposingKeyIntent, RebindingsReachTheDecision) {
  // Enter commits the highlighted candidate under the shipped bindings; giving it to nextCandidate
  // overrides that. Tab loses its action by the same change and is then treated as an unbound key.
  const auto bindings = ComposingKeyBindings::from_document(
      document_with({{"composingShortcut.nextCandidate", stored("\r", kNone)},
                     {"composingShortcut.commitAlternateScript", stored("k", kControl)}}),
      kLinux);
  EXPECT_EQ(intent(press("\r"), true, true, bindings, kLinux).debug(), "Navigate(NextCandidate)");
  EXPECT_EQ(intent(press("\t"), true, true, bindings, kLinux).debug(), "CommitThenPassThrough");
  EXPECT_EQ(intent(press("k", kControl), true, true, bindings, kLinux).debug(),
            "CommitAlternateScript");
  // The chord is stored exactly as above, so the different outcome comes from the input mode
  // alone.
  const auto tps = ComposingKeyBindings::from_document(
      document_with({{"inputMode", "tps"},
                     {"composingShortcut.commitAlternateScript", stored("k", kControl)}}),
      kLinux);
  // The other script cannot be asked for in the phonetic-symbol mode.
  EXPECT_EQ(intent(press("k", kControl), true, true, tps, kLinux).debug(), "CommitThenPassThrough");
}

TEST(ComposingKeyIntent, DebugFormsAndSmallDecisions) {
  // Payload text is escaped: quote, backslash and tab get a backslash, and the escape character
  // appears as its code point in hex, which keeps control characters visible in a failure message.
  EXPECT_EQ(ComposingKeyIntent::input("a\"\\\t\x1B").debug(), R"(Input("a\"\\\t\u{1b}"))");
  EXPECT_EQ(ComposingKeyIntent(ComposingKeyIntent::Kind::PassThrough).debug(), "PassThrough");
  EXPECT_EQ(ComposingKeyIntent::move_caret(navigation::CaretDirection::End).debug(),
            "MoveCaret(End)");
  // With true the given intent comes back as it is; with false it is dropped and the host gets the
  // key.
  EXPECT_EQ(composition_or_host(true, ComposingKeyIntent::input("a")).debug(), "Input(\"a\")");
  EXPECT_EQ(composition_or_host(false, ComposingKeyIntent::input("a")).debug(), "PassThrough");
  // The slot is the leading digit less one, and what follows it does not matter: 9x gives 8. Zero
  // and missing text have no slot.
  EXPECT_EQ(direct_selection_slot("1"), 0u);
  EXPECT_EQ(direct_selection_slot("9x"), 8u);
  EXPECT_EQ(direct_selection_slot("0"), std::nullopt);
  EXPECT_EQ(direct_selection_slot(std::nullopt), std::nullopt);
  using settings::choices::InputMode;
  // A press needs both the Tps mode and a phonetic symbol: U+3105 is refused in TaiLo, and a is
  // refused in Tps.
  EXPECT_EQ(tps_keyboard_press("\u3105", InputMode::Tps)->debug(), "TpsKey(\"\u3105\")");
  EXPECT_EQ(tps_keyboard_press("\u3105", InputMode::TaiLo), std::nullopt);
  EXPECT_EQ(tps_keyboard_press("a", InputMode::Tps), std::nullopt);
  // Both cases of these letters count. The second list holds near misses: ordinary letters, a
  // digit, a semicolon and U+0111, which must not pass for a d.
  for (const char32_t c : std::u32string_view(U"dfqvwxyzDFQVWXYZ")) EXPECT_TRUE(is_telex_key(c));
  for (const char32_t c : std::u32string_view(U"aesAr1;\u0111")) EXPECT_FALSE(is_telex_key(c));
}

TEST(ComposingKeyIntent, DocumentText) {
  using settings::choices::InputMode;
  // Printable text comes back unchanged, Latin or not. Control characters give nothing, and that
  // includes U+0085, which lies above the ASCII range. A Control chord gives nothing either,
  // except for punctuation such as the comma in the Tps mode.
  EXPECT_EQ(document_text(press("a"), InputMode::TaiLo), "a");
  EXPECT_EQ(document_text(press("\u53F0"), InputMode::TaiLo), "\u53F0");
  EXPECT_EQ(document_text(press("a", kControl), InputMode::TaiLo), std::nullopt);
  EXPECT_EQ(document_text(press(",", kControl), InputMode::Tps), ",");
  EXPECT_EQ(document_text(press(",", kControl), InputMode::TaiLo), std::nullopt);
  EXPECT_EQ(document_text(press("\r"), InputMode::TaiLo), std::nullopt);
  EXPECT_EQ(document_text(press("\u0085"), InputMode::TaiLo), std::nullopt);
  EXPECT_EQ(document_text(press(""), InputMode::TaiLo), std::nullopt);
  EXPECT_EQ(document_text(navigation_press(Nav::Left), InputMode::TaiLo), std::nullopt);
}

TEST(CandidateSlotKeySet, SlotsAndLabels) {
  using Set = CandidateSlotKeySet;
  struct Case {
    const char* label;
    // Letters and Digits have a plain and a shifted reading of their slots; PhoneticSymbols has
    // only the plain one, so Shift+1 matches neither lookup.
    Set set;
    // Letters are matched by text, ignoring case: a capital Q without Shift, as Caps Lock gives,
    // still picks slot 0, while the two-character text qq picks none. Shifted digits go by key
    // code, since Shift+9 types a parenthesis: code 57 gives slot 8, but the keypad's code 97
    // gives none.
    key_event::KeyEventSnapshot snapshot;
    // The plain lookup refuses Shift and the shifted one requires it, so no press here answers to
    // both. Control rules out either, as Control+Shift+Q shows.
    std::optional<std::size_t> plain;
    // For PhoneticSymbols the key position decides: code 49 picks slot 0 even when it types
    // U+3105, and a 1 with no code picks nothing. On the keypad the text must agree as well, so
    // code 105 picks slot 8 with the text 9 and nothing with 8.
    std::optional<std::size_t> shifted;
  };
  const Case cases[] = {
      {"letters q", Set::Letters, press("q"), 0, std::nullopt},
      {"letters Q without shift", Set::Letters, press("Q"), 0, std::nullopt},
      {"letters ;", Set::Letters, press_at(";", 186), 8, std::nullopt},
      {"letters Shift+F", Set::Letters, press("F", kShift), std::nullopt, 3},
      {"letters Shift+colon", Set::Letters, press_at(":", 186, kShift), std::nullopt, 8},
      {"letters a", Set::Letters, press("a"), std::nullopt, std::nullopt},
      {"letters qq", Set::Letters, press("qq"), std::nullopt, std::nullopt},
      {"letters Control+Shift+Q", Set::Letters, press("Q", kControlShift), std::nullopt,
       std::nullopt},
      {"digits 1", Set::Digits, press_at("1", 49), 0, std::nullopt},
      {"digits 0", Set::Digits, press_at("0", 48), std::nullopt, std::nullopt},
      {"digits Shift+9", Set::Digits, press_at("(", 57, kShift), std::nullopt, 8},
      {"digits keypad Shift+1", Set::Digits, press_at("1", 97, kShift), std::nullopt, std::nullopt},
      {"symbols digit row", Set::PhoneticSymbols, press_at("\u3105", 49), 0, std::nullopt},
      {"symbols keypad 9", Set::PhoneticSymbols, press_at("9", 105), 8, std::nullopt},
      {"symbols keypad 9 typing 8", Set::PhoneticSymbols, press_at("8", 105), std::nullopt,
       std::nullopt},
      {"symbols 1 without a key position", Set::PhoneticSymbols, press("1"), std::nullopt,
       std::nullopt},
      {"symbols Shift+1", Set::PhoneticSymbols, press_at("!", 49, kShift), std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(slot_for_event(c.set, c.snapshot), c.plain);
    EXPECT_EQ(shifted_slot_for_event(c.set, c.snapshot), c.shifted);
  }
  // Here the key is known by text and modifiers alone. That is enough for Digits, where 7 gives
  // slot 6, but PhoneticSymbols has no position to go by and finds nothing.
  EXPECT_EQ(slot_for_key(Set::Digits, "7", kNone), 6u);
  EXPECT_EQ(slot_for_key(Set::Digits, "7", kShift), std::nullopt);
  EXPECT_EQ(slot_for_key(Set::PhoneticSymbols, "1", kNone), std::nullopt);
  EXPECT_EQ(label_for_slot(Set::Letters, 0), "q");
  EXPECT_EQ(label_for_slot(Set::Letters, 8), ";");
  // Slots run from 0 to 8, so slot 9 has no key and its label is empty.
  EXPECT_EQ(label_for_slot(Set::Letters, 9), "");
  EXPECT_EQ(label_for_slot(Set::Digits, 0), "1");
  EXPECT_EQ(label_for_slot(Set::PhoneticSymbols, 8), "9");
}

// The picker follows the composing bindings, so its slot keys change with the setup: q when
// shipped, the digit row under telex and tps. It has no text entry of its own, and a key without a
// meaning here, such as a, comes out as PassOn.
TEST(SymbolPickerIntent, DecisionTable) {
  struct Case {
    const char* label;
    key_event::KeyEventSnapshot snapshot;
    Bindings setup;
    std::string_view expected;
  };
  // Modifiers narrow the matches: Shift+Escape still closes, but Control+Escape and Shift+Down are
  // passed on. Shift+Enter is passed on too, although it commits in the composing table, because
  // here only the plain key picks the highlighted symbol.
  const Case cases[] = {
      {"Escape", press("\x1B"), Bindings::Shipped, "Close"},
      {"Shift+Escape", press("\x1B", kShift), Bindings::Shipped, "Close"},
      {"Control+Escape", press("\x1B", kControl), Bindings::Shipped, "PassOn"},
      {"Down", navigation_press(Nav::Down), Bindings::Shipped, "Navigate(Down)"},
      {"Shift+Down", navigation_press(Nav::Down, kShift), Bindings::Shipped, "PassOn"},
      {"Tab", press("\t"), Bindings::Shipped, "Navigate(NextCandidate)"},
      {"Shift+Tab", press("\t", kShift), Bindings::Shipped, "Navigate(PreviousCandidate)"},
      {"]", press("]"), Bindings::Shipped, "Navigate(PageDown)"},
      {"q", press("q"), Bindings::Shipped, "PickSlot(0)"},
      {"telex 2", press_at("2", 50), Bindings::Telex, "PickSlot(1)"},
      {"tps digit row", press_at("\u3105", 49), Bindings::Tps, "PickSlot(0)"},
      {"Enter", press("\r"), Bindings::Shipped, "PickHighlighted"},
      {"Space", press(" "), Bindings::Shipped, "PickHighlighted"},
      {"Shift+Enter", press("\r", kShift), Bindings::Shipped, "PassOn"},
      {"a", press("a"), Bindings::Shipped, "PassOn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(SymbolPickerIntent::intent(c.snapshot, bindings_for(c.setup), kLinux).debug(),
              c.expected);
  }
}

}  // namespace
}  // namespace hoana::desktop_core::keys::intent
