/*
 * Checks which phonetic symbol a key types, first for bare characters and then for whole key
 * events. The legend lists the complete mapping, and a scan of the code points proves that there
 * is nothing beyond it. The event test adds what a character alone cannot tell: Shift, the keypad,
 * command modifiers and events without usable text.
 */
#include "desktop/core/keys/tps_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace hoana::desktop_core::keys::tps_layout {
namespace {

using key_event::KeyEventSnapshot;

TEST(TpsLayout, SixtyKeysTypeOneSymbolEach) {
  // Key and symbol, as the keyboard's legend reads.
  const std::string_view legend[][2] = {
      {"1", "ㄅ"}, {"q", "ㄆ"}, {"a", "ㄇ"}, {"z", "ㆷ"}, {"2", "ㄉ"},  {"w", "ㄊ"}, {"s", "ㄋ"},
      {"x", "ㄌ"}, {"3", "˪"},  {"e", "ㄍ"}, {"d", "ㄎ"}, {"c", "ㄏ"},  {"4", "ˋ"},  {"r", "ㄐ"},
      {"f", "ㄑ"}, {"v", "ㄒ"}, {"5", "˫"},  {"t", "ㆵ"}, {"g", "ㆻ"}, {"b", "ㆴ"}, {"6", "ˊ"},
      {"y", "ㄗ"}, {"h", "ㄘ"}, {"n", "ㄙ"}, {"7", "˙"},  {"u", "ㄧ"},  {"j", "ㄨ"}, {"m", "ㆦ"},
      {"8", "ㄚ"}, {"i", "ㄛ"}, {"k", "ㄜ"}, {",", "ㄝ"}, {"9", "ㄞ"},  {"o", "ㆤ"}, {"l", "ㄠ"},
      {".", "ㆨ"}, {"0", "ㄢ"}, {"p", "ㄣ"}, {";", "ㄤ"}, {"/", "ㄥ"},  {"-", "-"},  {"E", "ㆣ"},
      {"A", "ㆬ"}, {"M", "ㆧ"}, {"=", "ㆱ"}, {"R", "ㆢ"}, {"D", "ㄫ"},  {"!", "ㆠ"}, {"#", "ˇ"},
      {"Y", "ㆡ"}, {"J", "ㆫ"}, {"^", "ˆ"},  {"*", "ㆩ"}, {"U", "ㆪ"},  {"L", "ㆯ"}, {"(", "ㆮ"},
      {")", "ㆰ"}, {"O", "ㆥ"}, {":", "ㆲ"}, {"P", "ㆭ"},
  };
  // Collects the keys so that a repeated legend entry shows up as a count below 60.
  std::set<char32_t> keys;
  for (const auto& [key, symbol] : legend) {
    SCOPED_TRACE(key);
    // Passing through unsigned char keeps a plain char from becoming negative before it widens to
    // char32_t.
    keys.insert(static_cast<unsigned char>(key.front()));
    EXPECT_EQ(glyph_for_key(static_cast<unsigned char>(key.front())), symbol);
  }
  EXPECT_EQ(keys.size(), 60u);
  int with_glyph = 0;
  // Adds one for each code point that has a glyph. The range takes in ASCII and the Bopomofo
  // blocks, so a symbol given as a key must not type anything either.
  for (char32_t c = 0; c < 0x3200; ++c) with_glyph += glyph_for_key(c).has_value();
  EXPECT_EQ(with_glyph, 60);
  EXPECT_EQ(glyph_for_key('$'), std::nullopt);
  EXPECT_EQ(glyph_for_key('B'), std::nullopt);
  EXPECT_EQ(glyph_for_key('{'), std::nullopt);
}

TEST(TpsLayout, EventsFollowShiftAndSkipKeypadAndCommands) {
  const Modifiers none{}, shift{.shift = true};
  // The keypad events carry the same text as the main keys; only virtual_key differs, so the
  // mapping cannot go by text alone.
  KeyEventSnapshot keypad_1 = KeyEventSnapshot::for_text("1", none);
  keypad_1.virtual_key = 97;
  KeyEventSnapshot keypad_separator = KeyEventSnapshot::for_text(",", none);
  keypad_separator.virtual_key = 146;
  KeyEventSnapshot digit_row_1 = KeyEventSnapshot::for_text("1", none);
  digit_row_1.virtual_key = 49;
  KeyEventSnapshot no_text;
  struct Case {
    std::string_view name;
    KeyEventSnapshot snapshot;
    std::optional<std::string_view> expected;
  };
  // For letters Shift decides and the case of the text does not: "A" without Shift gives ㄇ, the
  // glyph of a, and "a" with Shift gives ㆬ, the glyph of A. Other keys go by their text, so ";"
  // gives ㄤ even with Shift, while ":" gives ㆲ. Shift+B gives nothing and does not fall back to
  // the glyph of b.
  const Case cases[] = {
      {"A without Shift (Caps Lock)", KeyEventSnapshot::for_text("A", none), "ㄇ"},
      {"a with Shift", KeyEventSnapshot::for_text("a", shift), "ㆬ"},
      {"A with Shift", KeyEventSnapshot::for_text("A", shift), "ㆬ"},
      {"b with Shift has no symbol", KeyEventSnapshot::for_text("b", shift), std::nullopt},
      {"shifted punctuation", KeyEventSnapshot::for_text(":", shift), "ㆲ"},
      {"punctuation ignores Shift", KeyEventSnapshot::for_text(";", shift), "ㄤ"},
      {"digit row", digit_row_1, "ㄅ"},
      {"keypad 1", keypad_1, std::nullopt},
      {"keypad separator", keypad_separator, std::nullopt},
      {"Control", KeyEventSnapshot::for_text("a", Modifiers{.control = true}), std::nullopt},
      {"Alt", KeyEventSnapshot::for_text("a", Modifiers{.alt = true}), std::nullopt},
      {"Super", KeyEventSnapshot::for_text("a", Modifiers{.super = true}), std::nullopt},
      {"two characters", KeyEventSnapshot::for_text("ab", none), std::nullopt},
      {"empty text", KeyEventSnapshot::for_text("", none), std::nullopt},
      {"no text", no_text, std::nullopt},
      {"key without text", KeyEventSnapshot::for_chord(std::nullopt, "a", none), std::nullopt},
      {"non-ASCII", KeyEventSnapshot::for_text("\u00E1", none), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tps_glyph_for_event(c.snapshot), c.expected);
  }
}

}  // namespace
}  // namespace hoana::desktop_core::keys::tps_layout
