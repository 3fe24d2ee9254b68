/*
 * Checks how typed tone digits become marks, which letter of a syllable carries the mark, and the
 * lists of marked variants for each letter. The placement tests go through permissive_tone, whose
 * apply rewrites whole texts and whose tone_position reports indices into decomposed text. The
 * variation tests read tables built separately for each romanisation. Tone 9 differs between the
 * two throughout: a double acute in Tâi-lô, a breve in Pe̍h-ōe-jī.
 */
#include "engine/phonetics/permissive_tone.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/phonetics/tone_variations.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics {
namespace {

using ::testing::ElementsAre;
using tone_variations::Mode;

TEST(PermissiveToneTest, ApplyCases) {
  struct Case {
    std::string input;
    // Chooses both the placement and the tone 9 mark: ui2 gives úi when true and uí when false, a9
    // gives ă or a̋.
    bool poj;
    std::string expected;
  };
  // Without a vowel the mark goes on the n of ng or on the m, so ng7 gives n̄g and hm7 gives hm̄.
  // A digit that is no tone, such as the 0 of a0, stays in the text, as does one with no letter
  // able to carry a mark (xyz5, 5).
  const Case cases[] = {
      {"tsiann5", false, "tsi\u00E2nn"},
      {"t\u00E2i2", false, "t\u00E1i"},  // the old mark is replaced
      {"ta2i", false, "t\u00E1i"},       // a digit inside marks the letters typed so far
      {"tai5", false, "t\u00E2i"},
      {"t\u00E2i1", false, "tai"},  // 1 and 4 remove the mark and are consumed
      {"tsiah4", false, "tsiah"},
      {"a12", false, "a12"},  // digits next to digits are literal
      {"a0", false, "a0"},
      {"ng7", false, "n\u0304g"},
      {"hm7", false, "hm\u0304"},
      {"ngh8", false, "n\u030Dgh"},
      {"a9", false, "a\u030B"},
      {"a9", true, "\u0103"},
      {"o\u0358"
       "2",
       true, "\u00F3\u0358"},
      {"ho\u0358"
       "5",
       true, "h\u00F4\u0358"},
      {"koa3", true, "k\u00F2a"},
      {"oan5", true, "o\u00E2n"},
      // ua / ue runs follow the Tâi-lô rules even in Pe̍h-ōe-jī.
      {"kua3", true, "ku\u00E0"},
      {"hue5", true, "hu\u00EA"},
      {"ui2", true, "\u00FAi"},
      {"ui2", false, "u\u00ED"},
      {"Tsiann5-ah4 ho2", false, "Tsi\u00E2nn-ah h\u00F3"},
      // Not one syllable: marks before the last vowel run stay.
      {"t\u00E2ib\u00F4o2", false, "t\u00E2ib\u00F3o"},
      {"xyz5", false, "xyz5"},
      {"5", false, "5"},
      {"tsia\u0302nn", false, "tsi\u00E2nn"},  // no digits: only composed
      {"", false, ""},
      // Syllables met before, in the other romanisation or in a longer text.
      {"ui2 ui2", false, "u\u00ED u\u00ED"},
      {"kua3ui2", true, "ku\u00E0\u00FAi"},
  };
  // The second round answers from the syllables the first one kept.
  for (const int round : {1, 2}) {
    for (const Case& c : cases) {
      // The round in the trace tells a wrong conversion, which fails in round 1 already, from a
      // wrong kept answer, which fails only in round 2.
      SCOPED_TRACE(c.input + (c.poj ? " poj" : " tl") + " round " + std::to_string(round));
      EXPECT_EQ(permissive_tone::apply(c.input, c.poj), c.expected);
    }
  }
}

// The first number is the index of the letter to mark. The second is 0 for the single syllables
// and 4 for taibo, where the last vowel run starts, in line with apply leaving marks before that
// run alone.
TEST(PermissiveToneTest, TonePosition) {
  using permissive_tone::TonePosition;
  const auto position = [](std::string_view text, bool poj) {
    // Decomposing first puts each mark at its own index: tâi becomes t, a, circumflex, i, and the
    // a is still at 1.
    const std::u32string chars = unicode::to_code_points(unicode::nfd(text));
    return permissive_tone::tone_position(chars, poj);
  };
  EXPECT_EQ(position("tai", false), (TonePosition{1, 0}));
  EXPECT_EQ(position("t\u00E2i", false), (TonePosition{1, 0}));  // indices count the mark
  EXPECT_EQ(position("taibo", false), (TonePosition{4, 4}));
  EXPECT_EQ(position("hng", false), (TonePosition{1, 0}));
  EXPECT_EQ(position("tsng", false), (TonePosition{2, 0}));
  EXPECT_EQ(position("kho\u0358", true), (TonePosition{2, 0}));
  // The dot of o͘ is a combining character, so alone it offers no letter to mark; after an o, as
  // in kho͘, the o is chosen.
  EXPECT_EQ(position("\u0358", true), std::nullopt);
  EXPECT_EQ(position("", false), std::nullopt);
  EXPECT_EQ(position("\u0301", false), std::nullopt);  // no base character
  EXPECT_EQ(position("pst", false), std::nullopt);     // no vowel, no ng or m
}

TEST(ToneVariationsTest, BuildVariations) {
  // The order is tones 2, 3, 5, 6, 7, 8, 9. Tones 1 and 4 have no mark and so no entry.
  EXPECT_THAT(tone_variations::build_variations("a", "", Mode::Tl),
              ElementsAre("\u00E1", "\u00E0", "\u00E2", "\u01CE", "\u0101", "a\u030D", "a\u030B"));
  EXPECT_THAT(tone_variations::build_variations("a", "", Mode::Poj),
              ElementsAre("\u00E1", "\u00E0", "\u00E2", "\u01CE", "\u0101", "a\u030D", "\u0103"));
  // Only the first letter is raised, even when it takes several bytes, as ó does.
  EXPECT_EQ(tone_variations::uppercase_first_only("\u00F3o"), "\u00D3o");
  EXPECT_EQ(tone_variations::uppercase_first_only(""), "");
}

TEST(ToneVariationsTest, ModeMaps) {
  const auto tl = tone_variations::build_mode_map(Mode::Tl);
  const auto poj = tone_variations::build_mode_map(Mode::Poj);
  // Tâi-lô has three case forms of oo where Pe̍h-ōe-jī has o͘ and O͘, which fits the difference of
  // one entry.
  EXPECT_EQ(tl.size(), 20u);
  EXPECT_EQ(poj.size(), 19u);
  EXPECT_TRUE(tl.contains("oo") && tl.contains("Oo") && tl.contains("OO"));
  EXPECT_FALSE(poj.contains("oo"));
  EXPECT_FALSE(tl.contains("o\u0358"));
  EXPECT_THAT(tl.at("Oo"), ElementsAre("\u00D3o", "\u00D2o", "\u00D4o", "\u01D1o", "\u014Co",
                                       "O\u030Do", "\u0150o"));
  EXPECT_THAT(poj.at("O\u0358"),
              ElementsAre("\u00D3\u0358", "\u00D2\u0358", "\u00D4\u0358", "\u01D1\u0358",
                          "\u014C\u0358", "O\u030D\u0358", "\u014E\u0358"));
  // The nasal marker ⁿ follows the seven tones as an eighth entry, so the last variant of n is not
  // tone 9.
  EXPECT_THAT(tl.at("n"), ElementsAre("\u0144", "\u01F9", "n\u0302", "\u0148", "n\u0304", "n\u030D",
                                      "n\u030B", "\u207F"));
  EXPECT_THAT(poj.at("n"), ElementsAre("\u0144", "\u01F9", "n\u0302", "\u0148", "n\u0304",
                                       "n\u030D", "n\u0306", "\u207F"));
  EXPECT_EQ(tl.at("N").size(), 7u);  // no capital nasal marker
  // The mark sits on the first letter of the pair, and the second keeps the case of the key.
  EXPECT_THAT(tl.at("NG"), ElementsAre("\u0143G", "\u01F8G", "N\u0302G", "\u0147G", "N\u0304G",
                                       "N\u030DG", "N\u030BG"));
  EXPECT_THAT(poj.at("Ng"), ElementsAre("\u0143g", "\u01F8g", "N\u0302g", "\u0147g", "N\u0304g",
                                        "N\u030Dg", "N\u0306g"));
  EXPECT_THAT(poj.at("M"), ElementsAre("\u1E3E", "M\u0300", "M\u0302", "M\u030C", "M\u0304",
                                       "M\u030D", "M\u0306"));
  // For a vowel the last entry is tone 9, here Ű with the Tâi-lô double acute.
  EXPECT_EQ(tl.at("U").back(), "\u0170");
}

}  // namespace
}  // namespace hoana::phonetics
