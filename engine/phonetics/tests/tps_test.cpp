/*
 * Pins the conversion between Tâi-lô readings and zhuyin symbols in both directions, along with
 * the tone tables behind it. Many cases sit in tables of input and expected output, each run under
 * a SCOPED_TRACE so that a failure names its case. The later tests cover what is built on the
 * conversion: faces with the end of each syllable, abbreviations, splitting a syllable from its
 * mark, and the tone found at the end of a prefix. Expected offsets count UTF-8 bytes: a zhuyin
 * symbol takes three and a tone mark two.
 */
#include "engine/phonetics/tps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/phonetics/api.h"

namespace hoana::phonetics {
namespace {

using ::testing::ElementsAre;

// The spacing-dot table is derived from TONES: only the five tone-8 marks change.
TEST(ToneTablesTest, SpacingDotTableDiffersOnlyInTheToneEightMarks) {
  // An assertion, not an expectation: the loop indexes both tables with one i, so a shorter
  // spacing table would be read past its end.
  ASSERT_EQ(tps::TONES_SPACING_DOT.size(), tps::TONES.size());
  for (std::size_t i = 0; i < tps::TONES.size(); ++i) {
    const tps::ToneRow& plain = tps::TONES[i];
    const tps::ToneRow& spacing = tps::TONES_SPACING_DOT[i];
    SCOPED_TRACE(std::string(plain.key));
    EXPECT_EQ(spacing.key, plain.key);
    if (plain.key.ends_with('8')) {
      // The two bytes cut off are U+0307, the combining dot that closes the mark; a stop symbol
      // before it stays.
      EXPECT_EQ(std::string(spacing.mark),
                std::string(plain.mark.substr(0, plain.mark.size() - 2)) + "\u02D9");
    } else {
      EXPECT_EQ(spacing.mark, plain.mark);
    }
  }
  // Row 10 is a stop with its dot. Row 14 is the dot alone, where the cut above leaves an empty
  // text.
  EXPECT_EQ(tps::TONES_SPACING_DOT[10].mark, "ㆴ\u02D9");
  EXPECT_EQ(tps::TONES_SPACING_DOT[14].mark, "\u02D9");
}

TEST(ToZhuyinTest, Syllables) {
  struct Case {
    std::string tl;
    bool or_maps_to_er;
    std::string expected;
  };
  // One call converts one syllable. In a--ah4 it stops after a, so ah4 comes through as letters
  // while the -- still becomes a middle dot. Tone 1 is written as a space, which is why the result
  // for tsiann1 ends in one.
  const Case cases[] = {
      {"tsiann1", false, "ㄐㄧㆩ "},
      {"Kok4", false, "ㄍㆦㆻ"},  // lower-cased first; a stop turns ㄛ into ㆦ
      {"hoh4", false, "ㄏㄛㆷ"},     // but not the glottal stop
      {"tsing5", false, "ㄐㄧㄥ\u02CA"},
      {"tsinn7", false, "ㄐㆪ\u02EB"},
      {"tsir2", false, "ㄗㆨ\u02CB"},  // ts + ir, not tsi + r
      {"tshir3", false, "ㄘㆨ\u02EA"},
      {"ng5", false, "ㆭ\u02CA"},
      {"m7", false, "ㆬ\u02EB"},
      {"hm7", false, "ㄏㆬ\u02EB"},
      {"iau2", false, "ㄧㄠ\u02CB"},
      {"or5", false, "ㄛ\u02CA"},
      {"or5", true, "ㄜ\u02CA"},
      {"er5", false, "ㄜ\u02CA"},
      {"tok8", false, "ㄉㆦㆻ\u0307"},
      {"ak", false, "ㄚk"},  // no tone digit: the stop stays as it was
      {"ho2.", false, "ㄏㄛ\u02CB。"},
      {"\"ho2\"", false, "「ㄏㄛ\u02CB「"},
      {"a--ah4", false, "ㄚ·ah4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tl);
    EXPECT_EQ(tps::to_zhuyin(c.tl, false, c.or_maps_to_er), c.expected);
  }
  EXPECT_EQ(tps::to_zhuyin("tok8", true, false), "ㄉㆦㆻ\u02D9");
}

TEST(FromZhuyinTest, Readings) {
  struct Case {
    std::string tps;
    std::string expected;
  };
  // A space reads as the tone-1 mark, so it closes ㄐㄧㆩ as tsiann1; alone it has no syllable to
  // close and gives an empty result. The combining and the spacing dot both read back as tone 8.
  const Case cases[] = {
      {"ㄐㄧㆩ ㄏㄚ\u02CB", "tsiann1-ha2"},
      {"ㄍㆦㆻ", "kok4"},
      {"ㄉㆦㆻ\u0307", "tok8"},
      {"ㄉㆦㆻ\u02D9", "tok8"},
      {"ㄏㄚ，ㄏㄚ", "ha,ha"},  // a carried-over character takes no hyphen
      {" ", ""},
      {"ㆳ", "inn"},
      {"ㄅㄅ", "pㄅ"},  // an initial after an initial ends the syllable and is carried over
      {"ㄐㆪ\u02EB", "tsinn7"},
      {"ㄒㄧㄥ\u02CA", "sing5"},
      {"ㆬ\u02EB", "m7"},
      {"ㄏㄚ", "ha"},
      {"ㄜ", "er"},
      {"\u02CAㄏㄚ", "ha"},  // a mark with no syllable before it is dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tps);
    EXPECT_EQ(tps::from_zhuyin(c.tps), c.expected);
  }
}

TEST(TlToTpsTest, TextConversions) {
  EXPECT_EQ(api::tl_numeric_to_tps("tsiann1-kok4", false), "ㄐㄧㆩ ㄍㆦㆻ");
  EXPECT_EQ(api::tl_display_to_tps("tsi\u00E2nn-h\u00F3", false), "ㄐㄧㆩ\u02CA ㄏㄛ\u02CB");
  EXPECT_EQ(api::tl_display_to_tps("a--ah", false), "ㄚ ㄚㆷ");
  // Words between spaces are syllables too, not text carried over untouched.
  EXPECT_EQ(api::tl_display_to_tps("tsa-b\u00F3o g\u00EDn-\u00E1", false),
            "ㄗㄚ ㆠㆦ\u02CB ㆣㄧㄣ\u02CB ㄚ\u02CB");
  EXPECT_EQ(api::tl_display_to_tps("", false), "");
  EXPECT_EQ(api::tl_display_to_tps("\u53F0-tsi\u00E2nn", false), "\u53F0 ㄐㄧㆩ\u02CA");
  EXPECT_TRUE(api::contains_tps("abcㄅ"));
  EXPECT_TRUE(api::contains_tps("ㆠ"));
  // A tone mark without a symbol does not count as zhuyin.
  EXPECT_FALSE(api::contains_tps("ab\u02CA"));
}

TEST(TpsToneMarkTest, Numbers) {
  struct Case {
    char32_t mark;
    // Empty for the tone-1 space, for a stop symbol and for a plain letter.
    std::optional<char> digit;
  };
  const Case cases[] = {
      {U'\u02CB', '2'}, {U'\u02EA', '3'}, {U'\u02CA', '5'}, {U'\u02C7', '6'},
      {U'\u02EB', '7'}, {U'\u0307', '8'}, {U'\u02D9', '8'}, {U'\u02C6', '9'},
      {U' ', {}},       {U'ㆻ', {}},     {U'a', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mark));
    EXPECT_EQ(tps::tps_tone_mark_number(c.mark), c.digit);
    // The two functions must agree on which characters are marks.
    EXPECT_EQ(tps::is_tps_tone_mark(c.mark), c.digit.has_value());
  }
}

TEST(TpsKeyFacesTest, FacesAndEnds) {
  const auto num = tps::tps_num_syllable_ends_from_tl("tsiann5-hah4");
  EXPECT_EQ(num.face, "ㄐㄧㆩ\u02CAㄏㄚㆷ");
  // ㄐㄧㆩ takes nine bytes and its mark two, which makes 11; the nine of ㄏㄚㆷ bring it to 20. Without
  // the mark the ends are 9 and 18.
  EXPECT_THAT(num.ends, ElementsAre(11u, 20u));
  const auto notone = tps::tps_notone_syllable_ends_from_tl("tsiann5-hah4");
  EXPECT_EQ(notone.face, "ㄐㄧㆩㄏㄚㆷ");
  EXPECT_THAT(notone.ends, ElementsAre(9u, 18u));
  // Marked readings are numbered first; tone 1 leaves nothing, tone 8's dot only in num.
  EXPECT_EQ(tps::tps_num_from_tl("tsi\u030Dt-\u00EA"), "ㄐㄧㆵ\u0307ㆤ\u02CA");
  EXPECT_EQ(tps::tps_notone_from_tl("tsi\u030Dt-\u00EA"), "ㄐㄧㆵㆤ");
  EXPECT_EQ(tps::tps_num_from_tl("o\u0302o-tsh\u00E1u"), "ㆦ\u02CAㄘㄠ\u02CB");  // oo → ㆦ
  EXPECT_EQ(tps::tps_num_from_tl(""), "");

  EXPECT_EQ(tps::tps_abbrev_from_tl("tsiann"), "");  // one syllable: no abbreviation
  EXPECT_EQ(tps::tps_abbrev_from_tl("tsiann-hah"), "ㄐㄏ");
  // ng is respelt as the syllabic ㆭ before its first symbol is taken.
  EXPECT_EQ(tps::tps_abbrev_from_tl("ng-a"), "ㆭㄚ");

  EXPECT_EQ(tps::tps_notone_or_variant("ㄍㄜㄜ"), "ㄍㄛㄛ");
  EXPECT_EQ(tps::tps_notone_or_variant("ㄍㄛ"), "");
}

TEST(CanonicalizeTpsSyllableTest, Cases) {
  EXPECT_EQ(tps::canonicalize_tps_syllable("\u02CA"), std::nullopt);
  EXPECT_EQ(tps::canonicalize_tps_syllable(""), std::nullopt);
  EXPECT_EQ(tps::canonicalize_tps_syllable("ㄏㄚ\u02CA"), (tps::TpsSyllable{"ㄏㄚ", "\u02CA"}));
  EXPECT_EQ(tps::canonicalize_tps_syllable("ㄏㄚ"), (tps::TpsSyllable{"ㄏㄚ", ""}));
  EXPECT_EQ(tps::canonicalize_tps_syllable("ㄏa"), std::nullopt);
  EXPECT_EQ(tps::canonicalize_tps_syllable("aㄏ"), std::nullopt);
}

TEST(TpsNotonePrefixBoundaryToneTest, Cases) {
  EXPECT_EQ(tps::tps_notone_prefix_boundary_tone("tsiann5-hah4", "ㄐㄧㆩ"), '5');
  EXPECT_EQ(tps::tps_notone_prefix_boundary_tone("tsiann5-hah4", "ㄐㄧㆩㄏㄚㆷ"), '4');
  EXPECT_EQ(tps::tps_notone_prefix_boundary_tone("tsi\u00E2nn-hah", "ㄐㄧㆩ"), '5');
  // This prefix stops inside the first syllable, so there is no boundary to take a tone from.
  EXPECT_EQ(tps::tps_notone_prefix_boundary_tone("tsiann5-hah4", "ㄐㄧ"), std::nullopt);
  EXPECT_EQ(tps::tps_notone_prefix_boundary_tone("tsiann5-hah4", ""), std::nullopt);
  // ㄜ of the reading also meets a typed ㄛ.
  EXPECT_EQ(tps::tps_notone_prefix_boundary_tone("or5-a2", "ㄛ"), '5');
  EXPECT_EQ(tps::tps_notone_prefix_boundary_tone("or5-a2", "ㄜ"), '5');
  // Here the reading runs out before the prefix does.
  EXPECT_EQ(tps::tps_notone_prefix_boundary_tone("tsiann5", "ㄐㄧㆩㄏ"), std::nullopt);
}

}  // namespace
}  // namespace hoana::phonetics
