/*
 * Pins how a chord of key text plus modifiers is built, stored, labelled and matched, with
 * expected values fixed for the Linux platform. Chords enter through make, make_from_press or the
 * raw text readers, and the tables compare either the refusal or the label and stored text that
 * come out. The stored form is modifier letters, a bar, then hexadecimal code points joined by
 * commas, so c|0061,0062 is Ctrl with the text ab. Two seeded random tests then check that
 * from_raw undoes raw_value.
 */
#include "desktop/core/keys/chord.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>

#include "engine/phonetics/unicode.h"

namespace hoana::desktop_core::keys::chord {
namespace {

constexpr DesktopPlatform kLinux = DesktopPlatform::Linux;
using key_event::KeyEventSnapshot;

constexpr Modifiers kNone{};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kControl{.control = true};
constexpr Modifiers kControlAlt{.control = true, .alt = true};

// Builds a chord the calling test takes for granted. EXPECT_TRUE reports a refusal without
// stopping, and the bare ] chord then stands in so that no empty result is dereferenced. The
// argument of value_or is evaluated on every call, so ] must itself stay acceptable without
// modifiers.
ComposingKeyChord chord(std::string_view key, Modifiers modifiers) {
  auto made = ComposingKeyChord::make(key, modifiers, kLinux);
  EXPECT_TRUE(made.has_value()) << key;
  return made.value_or(*ComposingKeyChord::make("]", kNone, kLinux));
}

// The refusal of a made chord, or none when it was made.
std::optional<ChordError> refusal(const std::expected<ComposingKeyChord, ChordError>& made) {
  return made ? std::nullopt : std::optional(made.error());
}

// A reading written as the tool prints it: "unreadable", "refused NAME", or label and stored form.
std::string describe(const RawChordReading& reading) {
  // Both failure kinds are ruled out first, because std::get below throws if the reading does not
  // hold a chord.
  if (std::holds_alternative<Unreadable>(reading)) return "unreadable";
  if (const auto* error = std::get_if<ChordError>(&reading)) {
    return "refused " + std::string(debug_name(*error));
  }
  const auto& c = std::get<ComposingKeyChord>(reading);
  return ComposingKeyChord::display(c, kLinux) + " " + ComposingKeyChord::raw_value(c, kLinux);
}

// Modifier letters may come in any order or repeat, but only in lower case, and are written back
// as w, c, a, s. Code points may lack leading zeros or carry one plus sign; surrogates and values
// above 10FFFF are unreadable. The row 100000000 is one past 32 bits, so a parser that wrapped it
// to zero would be caught. Text that parses can still be refused: |0061 lacks a modifier, Shift
// alone does not help, and c|0008 stays reserved even with Ctrl.
TEST(ComposingKeyChord, TranslateRawReadsEveryStoredText) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"ca|0063", "Ctrl+Alt+C ca|0063"},
      {"ac|63", "Ctrl+Alt+C ca|0063"},
      {"cca|0063", "Ctrl+Alt+C ca|0063"},
      {"ca|+0063", "Ctrl+Alt+C ca|0063"},
      {"ca|0043", "Ctrl+Alt+C ca|0063"},
      {"ca|002c", "Ctrl+Alt+, ca|002C"},
      {"CA|0063", "unreadable"},
      {"ca 0063", "unreadable"},
      {"ca|", "unreadable"},
      {"ca|0063,", "unreadable"},
      {"c|,0063", "unreadable"},
      {"|", "unreadable"},
      {"x|0063", "unreadable"},
      {"ca|D800", "unreadable"},
      {"ca|DFFF", "unreadable"},
      {"ca|110000", "unreadable"},
      {"ca|100000000", "unreadable"},
      {"ca|+", "unreadable"},
      {"ca|-", "unreadable"},
      {"ca|-63", "unreadable"},
      {"ca|++63", "unreadable"},
      {"ca| 63", "unreadable"},
      {"ca|63 ", "unreadable"},
      {"ca|0x63", "unreadable"},
      {"", "unreadable"},
      {"|0061", "refused NeedsModifier"},
      {"|0035", "refused NeedsModifier"},
      {"|002D", "refused NeedsModifier"},
      {"|003B", "refused NeedsModifier"},
      {"s|0061", "refused NeedsModifier"},
      {"c|0061", "Ctrl+A c|0061"},
      {"|0008", "refused Reserved"},
      {"|001B", "refused Reserved"},
      {"|007F", "refused Reserved"},
      {"c|0008", "refused Reserved"},
      {"c|F704", "refused Reserved"},
      {"|0060", "` |0060"},
      {"|005D", "] |005D"},
      {"|0009", "Tab |0009"},
      {"|000D", "Enter |000D"},
      {"|0019", "Tab |0009"},
      {"c|0003", "Ctrl+Enter c|000D"},
      {"s|0020", "Shift+Space s|0020"},
      {"c|0061,0062", "Ctrl+AB c|0061,0062"},
      {"c|1F600", "Ctrl+\U0001F600 c|1F600"},
      {"c|10FFFF", "Ctrl+\U0010FFFF c|10FFFF"},
      {"wcas|0078", "Win+Ctrl+Alt+Shift+X wcas|0078"},
      {"sacw|78", "Win+Ctrl+Alt+Shift+X wcas|0078"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(describe(ComposingKeyChord::translate_raw(c.text, kLinux)), c.expected);
    // Sorts the rows by their expected text: "unreadable" has no space, refusals start with
    // "refused", and what remains is a label, a space and a stored form. from_raw must give a
    // chord for just those rows, folding both failures into no value.
    const bool readable =
        c.expected.find(' ') != std::string_view::npos && !c.expected.starts_with("refused");
    EXPECT_EQ(ComposingKeyChord::from_raw(c.text, kLinux).has_value(), readable);
  }
}

TEST(ComposingKeyChord, MakeRefusesInOrder) {
  struct Case {
    std::optional<std::string_view> key;
    Modifiers modifiers;
    std::optional<ChordError> expected;
  };
  const Case cases[] = {
      {std::nullopt, kControl, ChordError::Empty},
      {"", kControl, ChordError::Empty},
      {"\x7F", kNone, ChordError::Reserved},
      {"\x1B", kControl, ChordError::Reserved},
      {"\uF8FF", kControl, ChordError::Reserved},
      {"\uF700x", kControl, ChordError::Reserved},
      {"A", kShift, ChordError::NeedsModifier},
      {"9", kNone, ChordError::NeedsModifier},
      // Only the first character counts.
      {"a]", kNone, ChordError::NeedsModifier},
      {"]a", kNone, std::nullopt},
      {"A", Modifiers{.super = true}, std::nullopt},
      {"#", kShift, std::nullopt},
      {"\x08x", kNone, std::nullopt},
  };
  for (const Case& c : cases) {
    // The trace needs text even for the row without a key.
    SCOPED_TRACE(c.key.value_or("(none)"));
    const auto made = ComposingKeyChord::make(c.key, c.modifiers, kLinux);
    EXPECT_EQ(refusal(made), c.expected);
  }
}

// Shift+3 types #, which make accepts, so the text alone cannot show that a digit key was pressed.
// The virtual key does: with Shift as the sole modifier, codes 49 to 57 (keys 1 to 9) and 186 are
// refused. Adding Control lifts this, and without a virtual key only the text is judged. In the
// last row 99 is a keypad key, so that refusal comes from the text 3 itself.
TEST(ComposingKeyChord, MakeFromPressRefusesShiftedDigitRowAndSemicolon) {
  struct Case {
    std::string_view key;
    Modifiers modifiers;
    std::optional<std::uint16_t> virtual_key;
    std::optional<ChordError> expected;
  };
  const Case cases[] = {
      {"#", kShift, 51, ChordError::NeedsModifier},
      {"!", kShift, 49, ChordError::NeedsModifier},
      {"(", kShift, 57, ChordError::NeedsModifier},
      {":", kShift, 186, ChordError::NeedsModifier},
      {")", kShift, 48, std::nullopt},  // the 0 key picks no candidate
      {"#", kShift, std::nullopt, std::nullopt},
      {"#", Modifiers{.shift = true, .control = true}, 51, std::nullopt},
      {"#", kNone, 51, std::nullopt},
      {"*", kShift, 106, std::nullopt},  // keypad keys are left to make
      {"3", kShift, 99, ChordError::NeedsModifier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto made = ComposingKeyChord::make_from_press(c.key, c.modifiers, c.virtual_key, kLinux);
    EXPECT_EQ(refusal(made), c.expected);
  }
}

// Labels show ASCII letters in upper case while the stored code point stays lower case, as C
// against 0063. Hexadecimal digits are written in upper case and padded to four.
TEST(ComposingKeyChord, DisplayAndRawValueOfTheExamples) {
  struct Case {
    ComposingKeyChord chord;
    std::string_view label;
    std::string_view raw;
  };
  const Modifiers all{.shift = true, .control = true, .alt = true, .super = true};
  const Case cases[] = {
      {chord("c", kControlAlt), "Ctrl+Alt+C", "ca|0063"},
      {chord(",", kControlAlt), "Ctrl+Alt+,", "ca|002C"},
      {chord("\t", kShift), "Shift+Tab", "s|0009"},
      {chord("\r", kNone), "Enter", "|000D"},
      {chord(" ", kNone), "Space", "|0020"},
      {chord("]", kNone), "]", "|005D"},
      {chord("`", kNone), "`", "|0060"},
      {chord("x", all), "Win+Ctrl+Alt+Shift+X", "wcas|0078"},
      {chord("x", Modifiers{.control = true, .super = true}), "Win+Ctrl+X", "wc|0078"},
      {chord("\u00E9", kControl), "Ctrl+\u00E9", "c|00E9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ComposingKeyChord::display(c.chord, kLinux), c.label);
    EXPECT_EQ(ComposingKeyChord::raw_value(c.chord, kLinux), c.raw);
  }
}

TEST(ComposingKeyChord, RawValueReadsBackAsTheSameChord) {
  // A fixed seed makes a failure repeatable, but standard libraries may implement the
  // distributions differently, so the sequence is not the same everywhere.
  std::mt19937 random(20);
  std::uniform_int_distribution<std::uint32_t> code_point(0, 0x10FFFF);
  std::uniform_int_distribution<int> length(1, 3);
  std::uniform_int_distribution<int> flags(0, 15);
  int made = 0;
  for (int round = 0; round < 5000; ++round) {
    std::string key;
    for (int i = length(random); i > 0; --i) {
      // Favour the ASCII range, where the normalisation and refusals live.
      std::uint32_t value = code_point(random);
      if (round % 2 == 0) value &= 0x7F;
      // Surrogates are not valid code points for UTF-8, so D800 to DFFF is shifted down onto D000
      // to D7FF.
      if (value >= 0xD800 && value <= 0xDFFF) value -= 0x800;
      phonetics::unicode::append_utf8(key, value);
    }
    const int bits = flags(random);
    // Filled by position in the order shift, control, alt, super: bits 5 gives Shift+Alt.
    // Reordering the fields would silently change what is tested.
    const Modifiers modifiers{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    const auto chord = ComposingKeyChord::make(key, modifiers, kLinux);
    // Refusals are expected for random keys and are not failures here.
    if (!chord) continue;
    ++made;
    const std::string raw = ComposingKeyChord::raw_value(*chord, kLinux);
    SCOPED_TRACE(raw);
    EXPECT_EQ(ComposingKeyChord::from_raw(raw, kLinux), *chord);
  }
  // Without this floor the loop would pass having checked nothing if make refused almost
  // everything.
  EXPECT_GT(made, 2000);
}

// Stored texts come from a hand-edited file: any bytes give one of the three outcomes, and a
// chord read from them writes back to a text that reads as the same chord.
TEST(ComposingKeyChord, TranslateRawTakesAnyText) {
  // Mixes valid modifier letters and hexadecimal digits with near misses and two bytes that are
  // not valid UTF-8, so that some texts parse and many fail at different points.
  constexpr std::string_view kAlphabet = "cawsxC|+-, 0123456789abcdefABCDEFgG\xFF\xD8";
  std::mt19937 random(7);
  // The upper bound is inclusive, hence the minus one.
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 14);
  int chords = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) text += kAlphabet[pick(random)];
    const auto reading = ComposingKeyChord::translate_raw(text, kLinux);
    if (const auto* chord = std::get_if<ComposingKeyChord>(&reading)) {
      ++chords;
      EXPECT_EQ(ComposingKeyChord::from_raw(ComposingKeyChord::raw_value(*chord, kLinux), kLinux),
                *chord)
          << text;
    }
  }
  // Few random texts have the right shape, so this only asks that the write-back check ran at
  // least once.
  EXPECT_GT(chords, 0);
}

// The second argument of for_chord is the key. It decides when present, so the text \x01 with key
// a matches Ctrl+A and the text a with key b does not. Text is used only when there is no key, and
// is normalised first, which is why A matches.
TEST(ComposingKeyChord, MatchesTheKeyOrTextWithExactlyTheSameModifiers) {
  const ComposingKeyChord control_a = chord("a", kControl);
  struct Case {
    std::string_view name;
    KeyEventSnapshot snapshot;
    bool expected;
  };
  KeyEventSnapshot text_only;
  text_only.text = "A";
  text_only.control = true;
  KeyEventSnapshot text_only_shifted = text_only;
  text_only_shifted.shift = true;
  // Holding the right modifier must not match by itself.
  KeyEventSnapshot nothing;
  nothing.control = true;
  const Case cases[] = {
      {"text A without key", text_only, true},
      {"shift too", text_only_shifted, false},
      {"neither text nor key", nothing, false},
      {"key wins over text", KeyEventSnapshot::for_chord("\x01", "a", kControl), true},
      {"key differs from text", KeyEventSnapshot::for_chord("a", "b", kControl), false},
      {"no modifier", KeyEventSnapshot::for_text("a", kNone), false},
      {"extra alt", KeyEventSnapshot::for_text("a", kControlAlt), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComposingKeyChord::matches(control_a, c.snapshot, kLinux), c.expected);
  }
  // Ctrl+Y types U+0019, which is the Tab key's normal form.
  EXPECT_TRUE(ComposingKeyChord::matches(chord("\t", kShift),
                                         KeyEventSnapshot::for_text("\x19", kShift), kLinux));
}

TEST(ComposingKeyChord, NormalizedLowersAsciiOnly) {
  EXPECT_EQ(ComposingKeyChord::normalized("\x19", kLinux), "\t");
  EXPECT_EQ(ComposingKeyChord::normalized("\x03", kLinux), "\r");
  EXPECT_EQ(ComposingKeyChord::normalized("\x03\x03", kLinux), "\x03\x03");
  EXPECT_EQ(ComposingKeyChord::normalized("AbZ\u00C9", kLinux), "abz\u00C9");
}

}  // namespace
}  // namespace hoana::desktop_core::keys::chord
