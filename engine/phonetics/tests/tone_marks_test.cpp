/*
 * Covers tone marks in both directions: placing one on a syllable, and reading marks back as
 * digits. The builders spell a Tâi-lô initial and final and then place the mark, while the literal
 * functions place it on text already spelled. Both return composed characters where Unicode has
 * them; the raw placement leaves the mark separate. The normalisation tests go the opposite way
 * and treat composed and separate marks alike.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/phonetics/api.h"
#include "engine/phonetics/normalization.h"
#include "engine/phonetics/poj.h"
#include "engine/phonetics/tables.h"
#include "engine/phonetics/tl.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics {
namespace {

// Initial and final are Tâi-lô for both builders; to_poj does its own respelling.
struct SyllableCase {
  std::string initial;
  std::string final;
  std::string tone;
  std::string expected;
};

// An a takes the mark before another vowel: iau gives iâu. In ui, iu, ue and io the second vowel
// takes it, in oi and oo the first, in ere and iri the last. Without a vowel it goes on m or on
// the n of ng.
TEST(ToTlTest, PlacementRules) {
  const SyllableCase cases[] = {
      {"k", "a", "1", "ka"},
      {"k", "ah", "4", "kah"},
      {"ts", "iann", "5", "tsi\u00E2nn"},
      {"", "iau", "5", "i\u00E2u"},
      {"h", "oo", "5", "h\u00F4o"},
      {"", "ere", "2", "er\u00E9"},
      {"", "ue", "5", "u\u00EA"},
      {"", "ie", "5", "i\u00EA"},
      {"", "io", "5", "i\u00F4"},
      {"", "oi", "5", "\u00F4i"},
      {"k", "ui", "3", "ku\u00EC"},
      {"ts", "iu", "2", "tsi\u00FA"},
      {"", "iri", "5", "ir\u00EE"},
      {"", "ir", "5", "\u00EEr"},
      {"", "un", "5", "\u00FBn"},
      {"", "ng", "7", "n\u0304g"},
      {"h", "m", "5", "hm\u0302"},
      {"", "ee", "2", "\u00E9e"},  // first occurrence only
      {"", "a", "9", "a\u030B"},
      {"k", "a", "x", "ka"},  // not a tone: no mark
  };
  for (const SyllableCase& c : cases) {
    SCOPED_TRACE(c.initial + c.final + c.tone);
    EXPECT_EQ(tl::to_tl(c.initial, c.final, c.tone), c.expected);
  }
}

// The mark is placed by the new spelling, not the Tâi-lô one: uan becomes oan and then oân. With
// oo the mark goes between the o and its dot.
TEST(ToPojTest, SpellingAndPlacement) {
  const SyllableCase cases[] = {
      {"ts", "iann", "5", "chi\u00E2\u207F"},
      {"k", "ua", "3", "k\u00F2a"},
      {"h", "oo", "2", "h\u00F3\u0358"},
      {"ts", "ing", "1", "cheng"},
      {"tsh", "ik", "4", "chhek"},
      {"", "uan", "5", "o\u00E2n"},
      {"", "uah", "8", "oa\u030Dh"},
      {"", "uann", "2", "\u00F3a\u207F"},  // a final ⁿ keeps the mark on the o
      {"", "ue", "2", "\u00F3e"},
      {"", "ueh", "8", "oe\u030Dh"},
      {"", "uai", "2", "o\u00E1i"},
      {"", "ui", "2", "\u00FAi"},
      {"", "iu", "2", "i\u00FA"},
      {"", "ia", "3", "i\u00E0"},
      {"", "ai", "2", "\u00E1i"},
      {"", "oo", "5", "\u00F4\u0358"},
      {"", "ooh", "8", "o\u030D\u0358h"},
      {"", "ng", "5", "n\u0302g"},
      {"n", "ng", "7", "nn\u0304g"},
      {"", "ing", "2", "\u00E9ng"},
      {"", "a", "9", "\u0103"},
      {"k", "a", "1", "ka"},
  };
  for (const SyllableCase& c : cases) {
    SCOPED_TRACE(c.initial + c.final + c.tone);
    EXPECT_EQ(poj::to_poj(c.initial, c.final, c.tone), c.expected);
  }
}

// In oa and oe the mark stays on the o when nothing or only ⁿ follows, and moves to the second
// vowel before another letter: óaⁿ but oân and oe̍h. Text with nowhere to put a mark, such as pp,
// comes back unchanged.
TEST(PlacePojToneMarkTest, OaOeAndNasalEndings) {
  struct Case {
    std::string text;
    std::string tone;
    std::string expected;
  };
  const Case cases[] = {
      {"oa", "3", "\u00F2a"},
      {"oan", "5", "o\u00E2n"},
      {"oa\u207F", "2", "\u00F3a\u207F"},
      {"oah\u207F", "2", "o\u00E1h\u207F"},  // hⁿ does not count as a nasal ending
      {"oa\u1D3A", "2", "\u00F3a\u1D3A"},
      {"oai", "2", "o\u00E1i"},
      {"oe", "2", "\u00F3e"},
      {"oeh", "8", "oe\u030Dh"},
      {"eng", "2", "\u00E9ng"},
      {"ere", "2", "er\u00E9"},
      {"iri", "5", "ir\u00EE"},
      {"hm", "5", "hm\u0302"},
      {"hng", "5", "hn\u0302g"},
      // The syllabic ng takes the mark, not an initial n before it.
      {"nng", "7", "nn\u0304g"},
      {"pp", "2", "pp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + c.tone);
    EXPECT_EQ(poj::apply_poj_tone_literal(c.text, c.tone), c.expected);
  }
}

TEST(PlacementTest, EmptyMarkAndExistingMarks) {
  EXPECT_EQ(tl::place_tl_tone_mark("tsiann", ""), "tsiann");
  EXPECT_EQ(poj::place_poj_tone_mark("chia\u207F", ""), "chia\u207F");
  // Placement does not look for marks already there; callers strip them first.
  EXPECT_EQ(tl::place_tl_tone_mark("a\u0301", "\u0300"), "a\u0300\u0301");
  // The raw placement is left decomposed.
  EXPECT_EQ(tl::place_tl_tone_mark("ka", "\u0301"), "ka\u0301");
  EXPECT_EQ(tl::apply_tl_tone_literal("ka", "2"), "k\u00E1");
  EXPECT_EQ(tl::apply_tl_tone_literal("xyz", "2"), "xyz");
}

TEST(NormalizationTest, ToneMarkTests) {
  for (const auto& row : tables::COMBINING_TO_TONE_NUM) {
    EXPECT_TRUE(normalization::is_combining_tone_mark(row.mark));
  }
  // U+0358 belongs to the letter o͘ and U+0303 is not in the tone table, so text holding only such
  // marks, or only digits, counts as unmarked.
  EXPECT_FALSE(normalization::is_combining_tone_mark(U'\u0358'));
  EXPECT_FALSE(normalization::is_combining_tone_mark(U'\u0303'));
  EXPECT_FALSE(normalization::is_combining_tone_mark('a'));
  EXPECT_FALSE(normalization::has_tone_marks("tsiann5"));
  EXPECT_FALSE(normalization::has_tone_marks(""));
  EXPECT_FALSE(normalization::has_tone_marks("ho\u0358\u207F"));
  EXPECT_TRUE(normalization::has_tone_marks("tsi\u00E2nn"));
  EXPECT_TRUE(normalization::has_tone_marks("tsia\u0302nn"));
}

TEST(NormalizationTest, BaseForm) {
  // The dot becomes an o where it stands, after the acute, so the mark ends up between the two
  // letters.
  EXPECT_EQ(normalization::hoana_unicode_base_form("\u00D3\u0358\u207F"), "O\u0301onn");
  EXPECT_EQ(normalization::hoana_unicode_base_form("pa\u1D3A"), "pann");
  EXPECT_EQ(normalization::hoana_unicode_base_form("tsi\u00E2nn"), "tsia\u0302nn");
  EXPECT_EQ(normalization::hoana_unicode_base_form(""), "");
}

// Unlike normalize_input, this needs no mark elsewhere to start numbering: tsiann alone gets 1.
// Case, separators and Pe̍h-ōe-jī letters stay, a word that is no syllable, such as Hello, is left
// alone, and a digit already typed is kept. For hó͘ the digit goes after the dot.
TEST(ToToneNumberTest, Cases) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"Tsi\u00E2nn-\u00E1", "Tsiann5-a2"},
      {"tsiann", "tsiann1"},
      {"tsiah", "tsiah4"},
      {"h\u00F3\u0358",
       "ho\u0358"
       "2"},
      {"tsiann5", "tsiann5"},
      {"Hello", "Hello"},
      {"tsi\u00E2nn-tsiah", "tsiann5-tsiah4"},
      {"a1b", "a1b"},  // a is numbered already; b is not a syllable
      {"", ""},
      {"tsi\u00E2nn--ah, \u53F0", "tsiann5--ah4, \u53F0"},
      {"chhia\u207F",
       "chhia\u207F"
       "1"},
      {"s\u00EA  ng", "se5  ng1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(api::to_tone_number(c.input), c.expected);
  }
}

}  // namespace
}  // namespace hoana::phonetics
