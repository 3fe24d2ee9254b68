/*
 * Pins the rules for taking a written syllable apart: the tone is stripped, the letters are
 * brought to Tâi-lô or Pe̍h-ōe-jī spelling, and the rest must split into a known initial and
 * final. The early tests fix these steps one at a time, and the canonicalising test fixes their
 * combined result, so it can fail alone when only the combination changes. The later tests turn to
 * text of several syllables, where separators and runs of hyphens matter.
 */
#include "engine/phonetics/syllable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

#include "engine/phonetics/api.h"
#include "engine/phonetics/tables.h"
#include "engine/phonetics/tps.h"

namespace hoana::phonetics {
namespace {

using syllable::BaseTone;
using syllable::InitialFinal;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(TablesTest, InventoryHasNoDuplicatesAndNoEmptyFinal) {
  std::unordered_set<std::string_view> finals(tables::TL_FINALS.begin(), tables::TL_FINALS.end());
  EXPECT_EQ(finals.size(), 124u);
  EXPECT_FALSE(tables::is_tl_final(""));
  // An empty initial is valid because a syllable may begin with its final, as ng does; an empty
  // final would let a bare ts pass as a syllable.
  EXPECT_TRUE(tables::is_tl_initial(""));
  EXPECT_TRUE(tables::is_tl_final("irinn"));
  EXPECT_FALSE(tables::is_tl_initial("ch"));
}

TEST(TablesTest, ToneMarksDifferOnlyInTheNinthTone) {
  for (std::string_view tone : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
    EXPECT_EQ(tables::tl_tone_mark(tone), tables::poj_tone_mark(tone)) << tone;
  }
  EXPECT_EQ(tables::tl_tone_mark("9"), "\u030B");
  EXPECT_EQ(tables::poj_tone_mark("9"), "\u0306");
  // Text that is not a single tone digit gives an empty mark, which the placement functions take
  // as nothing to place.
  for (std::string_view not_a_tone : {"", "0", "10", "x", "55"}) {
    EXPECT_EQ(tables::tl_tone_mark(not_a_tone), "") << not_a_tone;
    EXPECT_EQ(tables::poj_tone_mark(not_a_tone), "") << not_a_tone;
  }
}

// A mark is looked for before a digit. á2 therefore gets tone 2 from its acute and keeps the 2 in
// the base, while the dot of o͘ is no tone mark, so ho͘7 takes its tone from the digit. 0 is no
// tone, and case is kept.
TEST(StripToneMarkTest, Cases) {
  struct Case {
    std::string input;
    BaseTone expected;
  };
  const Case cases[] = {
      {"tsiann5", {"tsiann", "5"}},
      {"tsiann0", {"tsiann0", ""}},
      {"tsiann", {"tsiann", ""}},
      {"tsi\u00E2nn", {"tsiann", "5"}},
      {"tsia\u0302nn", {"tsiann", "5"}},  // decomposed input
      {"a\u030B", {"a", "9"}},
      {"\u0103", {"a", "9"}},
      {"", {"", ""}},
      // Only the first mark is removed; the rest is recomposed.
      {"a\u0301\u0300", {"\u00E0", "2"}},
      // The mark wins over a trailing digit, which stays in the base.
      {"\u00E1"
       "2",
       {"a2", "2"}},
      {"ho\u0358"
       "7",
       {"ho\u0358", "7"}},
      {"TS\u00CDNN", {"TSINN", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(syllable::strip_tone_mark(c.input), c.expected);
  }
}

// Both forms write out ⁿ, o͘ and ou; only Tâi-lô also changes ch, oa, oe, eng and ek.
TEST(NormalizeTest, PojLettersToTl) {
  struct Case {
    std::string input;
    std::string tl;
    std::string poj;
  };
  const Case cases[] = {
      {"chhia\u207F", "tshiann", "chhiann"},
      {"ho\u0358\u207F", "honn", "hoonn"},  // o͘ⁿ goes through oonn to onn
      {"kou", "koo", "koo"},
      {"koa", "kua", "koa"},
      {"koe", "kue", "koe"},
      {"eng", "ing", "eng"},
      {"sek", "sik", "sek"},
      {"a\u1D3A", "ann", "ann"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(syllable::normalize_to_tl(c.input), c.tl);
    EXPECT_EQ(syllable::normalize_to_poj(c.input), c.poj);
  }
}

// An initial counts only if the rest is a known final. For nga the empty initial leaves nga and n
// leaves ga, neither of them a final, so ng + a is taken; ng itself stops at the empty initial.
TEST(SplitInitialFinalTest, ShortestInitialWins) {
  struct Case {
    std::string input;
    std::optional<InitialFinal> expected;
  };
  const Case cases[] = {
      {"ng", InitialFinal{"", "ng"}},
      {"nga", InitialFinal{"ng", "a"}},
      {"hng", InitialFinal{"h", "ng"}},
      {"m", InitialFinal{"", "m"}},
      {"tsha", InitialFinal{"tsh", "a"}},
      {"tsiann", InitialFinal{"ts", "iann"}},
      {"ngh", InitialFinal{"", "ngh"}},
      {"", std::nullopt},
      {"ts", std::nullopt},
      {"Tsa", std::nullopt},  // no case folding
      {"xyz", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(syllable::split_initial_final(c.input), c.expected);
  }
}

// Unlike split_initial_final, this folds case. A syllable without mark or digit gets an empty
// tone, not 1 or 4. The Pe̍h-ōe-jī form leaves Tâi-lô letters as they are, so tsiann keeps its ts.
TEST(CanonicalizeSyllableTest, Cases) {
  struct Case {
    std::string input;
    std::optional<BaseTone> tl;
    std::optional<BaseTone> poj;
  };
  const Case cases[] = {
      {"Tsi\u00E2nn", BaseTone{"tsiann", "5"}, BaseTone{"tsiann", "5"}},
      {"chhia\u207F", BaseTone{"tshiann", ""}, BaseTone{"chhiann", ""}},
      {"ho\u0358", BaseTone{"hoo", ""}, BaseTone{"hoo", ""}},
      {"koa", BaseTone{"kua", ""}, BaseTone{"koa", ""}},
      // Rule 8 applies although eng is itself a final.
      {"eng", BaseTone{"ing", ""}, BaseTone{"eng", ""}},
      {"CHHOA7", BaseTone{"tshua", "7"}, BaseTone{"chhoa", "7"}},
      {"xyz", std::nullopt, std::nullopt},
      {"ts", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(syllable::canonicalize_syllable(c.input), c.tl);
    EXPECT_EQ(syllable::canonicalize_poj_syllable(c.input), c.poj);
    EXPECT_EQ(syllable::is_valid_syllable(c.input), c.tl.has_value());
  }
}

// The ending decides, whatever the vowel: annh is a stop though nasal. The same distinction shows
// in to_tone_number, which gives tsiah 4 and tsiann 1.
TEST(IsStopToneTest, Cases) {
  EXPECT_FALSE(syllable::is_stop_tone(""));
  EXPECT_FALSE(syllable::is_stop_tone("ainn"));
  EXPECT_FALSE(syllable::is_stop_tone("tsiann"));
  EXPECT_TRUE(syllable::is_stop_tone("hannh"));
  EXPECT_TRUE(syllable::is_stop_tone("tsiah"));
  EXPECT_TRUE(syllable::is_stop_tone("annh"));
  EXPECT_TRUE(syllable::is_stop_tone("KAP"));
}

// Goes against normalize_to_tl, which shortens oonn to onn. With nothing to replace the result is
// nullopt, not a copy of the text.
TEST(NasalOoAliasTest, Cases) {
  EXPECT_EQ(syllable::nasal_oo_alias_spelling("honn"), "hoonn");
  EXPECT_EQ(syllable::nasal_oo_alias_spelling("honn-honn"), "hoonn-hoonn");
  EXPECT_EQ(syllable::nasal_oo_alias_spelling("ho"), std::nullopt);
}

// One flag for each non-empty syllable, true when two or more hyphens in a row stand before it. A
// space breaks the run, so a- -b has no true flag.
TEST(KhinsiannFlagsTest, Cases) {
  EXPECT_THAT(syllable::tl_syllable_khinsiann_flags(""), IsEmpty());
  EXPECT_THAT(syllable::tl_syllable_khinsiann_flags("--a"), ElementsAre(true));
  EXPECT_THAT(syllable::tl_syllable_khinsiann_flags("a---b"), ElementsAre(false, true));
  EXPECT_THAT(syllable::tl_syllable_khinsiann_flags("tsa\u030Dh--p\u00F2o"),
              ElementsAre(false, true));
  EXPECT_THAT(syllable::tl_syllable_khinsiann_flags("a- -b"), ElementsAre(false, false));
  EXPECT_THAT(syllable::tl_syllable_khinsiann_flags("a-b c\td"),
              ElementsAre(false, false, false, false));
}

// Each separator cuts, so the four in the third case make five pieces, and an empty text makes
// one. The khinsiann flags skip empty pieces, so the two lists cannot be paired by index.
TEST(TlSyllablesTest, KeepsEmptyPieces) {
  EXPECT_THAT(api::tl_syllables("a--b"), ElementsAre("a", "", "b"));
  EXPECT_THAT(api::tl_syllables(""), ElementsAre(""));
  EXPECT_THAT(api::tl_syllables("-a b\tc-"), ElementsAre("", "a", "b", "c", ""));
  EXPECT_THAT(api::tl_syllables("tsi\u00E2nn-tsia\u030Dh"),
              ElementsAre("tsi\u00E2nn", "tsia\u030Dh"));
  // The phonetic-symbol faces' name for the same split.
  EXPECT_THAT(tps::tl_syllable_tokens("-a b\tc-"), ElementsAre("", "a", "b", "c", ""));
}

}  // namespace
}  // namespace hoana::phonetics
