/*
 * Checks the rows of the on-screen phonetic keyboard and the search that finds a symbol's key in
 * them. The expected tables run in parallel, so position k in the glyphs, shifted glyphs and
 * labels describes the same key.
 */
#include "desktop/core/keys/tps_keyboard_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hoana::desktop_core::keys::tps_keyboard_rows {
namespace {

// Glyphs, shifted glyphs ("" for none) and labels, key by key.
struct Expected {
  // The expected values are exact in binary, so comparing them with == is sound.
  float indent;
  std::vector<std::string_view> glyphs;
  std::vector<std::string_view> shifted;
  // One ASCII character per key, so indexing by byte gives the label of key k.
  std::string_view labels;
};

TEST(TpsKeyboardRows, FourRowsOfTheUsKeyboard) {
  const Expected expected[] = {
      {0.0f,
       {"ㄅ", "ㄉ", "˪", "ˋ", "˫", "ˊ", "˙", "ㄚ", "ㄞ", "ㄢ", "-", "ㆱ"},
       {"ㆠ", "", "ˇ", "", "", "ˆ", "", "ㆩ", "ㆮ", "ㆰ", "", ""},
       "1234567890-="},
      {0.5f,
       {"ㄆ", "ㄊ", "ㄍ", "ㄐ", "ㆵ", "ㄗ", "ㄧ", "ㄛ", "ㆤ", "ㄣ"},
       {"", "", "ㆣ", "ㆢ", "", "ㆡ", "ㆪ", "", "ㆥ", "ㆭ"},
       "QWERTYUIOP"},
      {0.75f,
       {"ㄇ", "ㄋ", "ㄎ", "ㄑ", "ㆻ", "ㄘ", "ㄨ", "ㄜ", "ㄠ", "ㄤ"},
       {"ㆬ", "", "ㄫ", "", "", "", "ㆫ", "", "ㆯ", "ㆲ"},
       "ASDFGHJKL;"},
      {1.25f,
       {"ㆷ", "ㄌ", "ㄏ", "ㄒ", "ㆴ", "ㄙ", "ㆦ", "ㄝ", "ㆨ", "ㄥ"},
       {"", "", "", "", "", "", "ㆧ", "", "", ""},
       "ZXCVBNM,./"},
  };
  const auto rows = tps_keyboard_rows();
  ASSERT_EQ(rows.size(), 4u);
  std::size_t keys = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    const Expected& e = expected[r];
    EXPECT_EQ(rows[r].indent, e.indent);
    // The inner loop runs over the expected glyphs, so a shorter row must end the test before it
    // is indexed.
    ASSERT_EQ(rows[r].keys.size(), e.glyphs.size());
    for (std::size_t k = 0; k < e.glyphs.size(); ++k) {
      SCOPED_TRACE(k);
      const TpsKeyboardKey& key = rows[r].keys[k];
      EXPECT_EQ(key.glyph, e.glyphs[k]);
      EXPECT_EQ(key.shifted_glyph.value_or(""), e.shifted[k]);
      // The comparison above treats a missing shifted glyph and an empty one alike; this one
      // requires that a key without a shifted glyph has no value at all.
      EXPECT_EQ(key.shifted_glyph.has_value(), !e.shifted[k].empty());
      EXPECT_EQ(key.key_label, std::string(1, e.labels[k]));
    }
    keys += rows[r].keys.size();
  }
  // One row of twelve keys and three of ten.
  EXPECT_EQ(keys, 42u);
}

// The result is the row and the key within it, both from 0: ㆱ is the last of twelve keys in the
// top row, hence (0, 11). Shifted glyphs are found on the key that carries them. Key labels are
// not searched, and an empty text or two symbols together have no cap.
TEST(TpsKeyboardRows, CapOfASymbol) {
  struct Case {
    std::string_view symbol;
    std::optional<std::pair<std::size_t, std::size_t>> expected;
  };
  const Case cases[] = {
      {"ㆬ", std::pair(2u, 0u)},  // a shifted glyph
      {"ㄅ", std::pair(0u, 0u)}, {"ㆱ", std::pair(0u, 11u)}, {"ㆧ", std::pair(3u, 6u)},
      {"ㄥ", std::pair(3u, 9u)}, {"-", std::pair(0u, 10u)},  {"x", std::nullopt},
      {"", std::nullopt},        {"ㄅㄉ", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_EQ(tps_keyboard_cap_of(c.symbol), c.expected);
  }
}

}  // namespace
}  // namespace hoana::desktop_core::keys::tps_keyboard_rows
