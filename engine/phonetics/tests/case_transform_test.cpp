/*
 * Pins down how letter case is changed in romanised text whose letters may carry tone marks, nasal
 * markers or a second vowel letter. The first test checks the lookup tables; the later ones check
 * the functions that raise, lower, match or adjust case. Most are tables of input and expected
 * output, with a trace that names the failing row. Inputs are written as escapes because composed
 * and decomposed spellings look alike but are different strings.
 */
#include "engine/phonetics/case_transform.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/phonetics/case_tables.h"

namespace hoana::phonetics {
namespace {

using namespace case_transform;

// The four counts are fixed at 56, so a row added in one direction only makes them disagree.
TEST(CaseTablesTest, SizesAndTellingRows) {
  EXPECT_EQ(case_tables::tl_lower_to_upper().size(), 56u);
  EXPECT_EQ(case_tables::poj_lower_to_upper().size(), 56u);
  EXPECT_EQ(case_tables::tl_upper_to_lower().size(), 56u);
  EXPECT_EQ(case_tables::poj_upper_to_lower().size(), 56u);
  struct Row {
    const case_tables::CaseTable& table;
    std::string lower;
    std::string upper;
  };
  // In "óo" and "ó͘" the key covers the whole vowel, yet only its first letter is raised. Marks
  // with no composed form, such as a with U+030D, stay separate code points on both sides.
  const Row rows[] = {
      {case_tables::tl_lower_to_upper(), "\u00E1", "\u00C1"},
      {case_tables::tl_lower_to_upper(), "a\u030D", "A\u030D"},
      {case_tables::tl_lower_to_upper(), "\u0151", "\u0150"},
      {case_tables::tl_lower_to_upper(), "\u00F3o", "\u00D3o"},
      {case_tables::tl_lower_to_upper(), "o\u030Do", "O\u030Do"},
      {case_tables::tl_lower_to_upper(), "\u1E3F", "\u1E3E"},
      {case_tables::poj_lower_to_upper(), "\u0103", "\u0102"},
      {case_tables::poj_lower_to_upper(), "\u00F3\u0358", "\u00D3\u0358"},
      {case_tables::poj_lower_to_upper(), "o\u030D\u0358", "O\u030D\u0358"},
      {case_tables::poj_lower_to_upper(), "n\u030B", "N\u030B"},
      {case_tables::poj_lower_to_upper(), "\u014F", "\u014E"},  // breve on vowels
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lower);
    auto it = row.table.find(row.lower);
    // Stops the test before the end iterator is dereferenced, so rows after a missing one are not
    // checked.
    ASSERT_NE(it, row.table.end());
    EXPECT_EQ(it->second, row.upper);
  }
  EXPECT_EQ(case_tables::tl_upper_to_lower().at("\u00D3o"), "\u00F3o");
  // Neither table has n with a breve: the Pe̍h-ōe-jī row above writes n with the double acute,
  // although its vowels take the breve.
  EXPECT_FALSE(case_tables::tl_lower_to_upper().contains("n\u0306"));
  EXPECT_FALSE(case_tables::poj_lower_to_upper().contains("n\u0306"));
}

TEST(UppercaseTest, Cases) {
  struct Case {
    std::string input;
    InputMode mode;
    std::string single;  // uppercase_tone_char
    std::string full;    // full_uppercase_tone_string
  };
  // The two columns differ once there is more than one letter: "tsiann" gives "Tsiann" and
  // "TSIANN". A lone ⁿ is raised to ᴺ, but in "pôⁿ" it stays small even when the whole text is
  // raised.
  const Case cases[] = {
      {"\u207F", InputMode::Tl, "\u1D3A", "\u1D3A"},
      {"\u207F", InputMode::English, "\u1D3A", "\u1D3A"},
      {"\u00F3o", InputMode::Tl, "\u00D3o", "\u00D3O"},
      {"\u00F3o", InputMode::English, "\u00D3o", "\u00D3O"},  // no table: first letter only
      {"o\u030Do", InputMode::Tl, "O\u030Do", "O\u030DO"},
      {"o\u030Do", InputMode::Poj, "O\u030Do", "O\u030DO"},
      {"tsiann", InputMode::Tl, "Tsiann", "TSIANN"},
      {"p\u00F4\u207F", InputMode::Poj, "P\u00F4\u207F", "P\u00D4\u207F"},
      {"\u00E1", InputMode::Tps, "\u00C1", "\u00C1"},
      {"\u00DF", InputMode::Tl, "SS", "SS"},  // full mappings may lengthen the text
      {"", InputMode::Tl, "", ""},
  };
  for (const Case& c : cases) {
    // The mode is part of the trace because the same input appears under several modes.
    SCOPED_TRACE(c.input + " mode " + std::to_string(static_cast<int>(c.mode)));
    EXPECT_EQ(uppercase_tone_char(c.input, c.mode), c.single);
    EXPECT_EQ(full_uppercase_tone_string(c.input, c.mode), c.full);
  }
}

TEST(LowercaseTest, Cases) {
  EXPECT_EQ(lowercase_tone_char("\u1D3A", InputMode::Tl), "\u207F");
  EXPECT_EQ(lowercase_tone_char("\u1D3A", InputMode::English), "\u207F");
  EXPECT_EQ(lowercase_tone_char("\u00D3o", InputMode::Tl), "\u00F3o");
  // The table key is "Óo", so this checks that a fully capital "ÓO" is lowered as well, here and
  // in Tps mode.
  EXPECT_EQ(lowercase_tone_char("\u00D3O", InputMode::Tl), "\u00F3o");
  EXPECT_EQ(lowercase_tone_char("\u00D3O", InputMode::Tps), "\u00F3o");
  EXPECT_EQ(lowercase_tone_char("TSI\u00C2NN", InputMode::Tl), "tsi\u00E2nn");
  EXPECT_EQ(lowercase_tone_char("N\u030B", InputMode::Poj), "n\u030B");
}

TEST(TransformInputCaseTest, Cases) {
  struct Case {
    std::string input;
    int letter_case;
    InputMode mode;
    std::string expected;
  };
  // Capitalising also lowers the rest, so "ÓO" becomes "Óo" and "PAᴺ" becomes "Paⁿ". A letter case
  // outside the named values, here 7, acts as all upper.
  const Case cases[] = {
      {"\u00D3O", kCapitalised, InputMode::Tl, "\u00D3o"},
      {"", kLowerCase, InputMode::Tl, ""},
      {"", kCapitalised, InputMode::Tl, ""},
      {"TSI\u00C2NN", kCapitalised, InputMode::Tl, "Tsi\u00E2nn"},
      {"tsi\u00E2nn", kAllUpper, InputMode::Tl, "TSI\u00C2NN"},
      {"tsi\u00E2nn", 7, InputMode::Tl, "TSI\u00C2NN"},
      {"\u00F3o", kAllUpper, InputMode::Tl, "\u00D3O"},
      {"PA\u1D3A", kCapitalised, InputMode::Poj, "Pa\u207F"},
      {"\u207F", kCapitalised, InputMode::Poj, "\u1D3A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + " case " + std::to_string(c.letter_case));
    EXPECT_EQ(transform_input_case(c.input, c.letter_case, c.mode), c.expected);
  }
}

// Request values are numbered differently from the internal constants' use above: 0 and 1 both
// mean lower case, and values out of range, such as 9 and -1, fall back to lower case instead of
// all upper.
TEST(TransformInputCaseTest, RequestLetterCaseValues) {
  EXPECT_EQ(letter_case_from_request(0), kLowerCase);
  EXPECT_EQ(letter_case_from_request(1), kLowerCase);
  EXPECT_EQ(letter_case_from_request(2), kCapitalised);
  EXPECT_EQ(letter_case_from_request(3), kAllUpper);
  EXPECT_EQ(letter_case_from_request(9), kLowerCase);
  EXPECT_EQ(letter_case_from_request(-1), kLowerCase);
}

TEST(MatchCaseTest, Cases) {
  struct Case {
    std::string candidate;
    std::string typed;
    std::string expected;
  };
  // Capitals are carried over by position among the letters, not by syllable. With "Tai-Uan" the
  // letters T, a, i and U meet 台, u, a and n, so the capital lands on n; with "T-Uan" the U meets
  // u.
  const Case cases[] = {
      {"tsa-b\u00F3o", "Tsa1-boo2", "Tsa-b\u00F3o"},
      {"tsa-b\u00F3o", "TSA-BOO", "TSA-B\u00D3O"},
      {"tsi\u00E2nn", "Ts", "Tsi\u00E2nn"},  // typed shorter than the candidate
      {"TSIANN", "tsiann", "TSIANN"},        // never lowers a letter
      {"pa\u207F", "PAN", "PA\u1D3A"},
      {"\u53F0-uan", "T-Uan", "\u53F0-Uan"},  // a Han character consumes a letter
      {"\u53F0-uan", "Tai-Uan", "\u53F0-uaN"},
      {"", "ABC", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.candidate + " / " + c.typed);
    EXPECT_EQ(match_case(c.candidate, c.typed, InputMode::Tl), c.expected);
  }
}

TEST(RaiseCaseTest, Cases) {
  // The leading hyphen is passed over, so the first letter is raised and not the first character.
  // Text with no letter, like "--" below, comes back unchanged.
  EXPECT_EQ(raise_case("-\u00E2n", kFirstCapital, InputMode::Tl), "-\u00C2n");
  EXPECT_EQ(raise_case("\u00F3o", kFirstCapital, InputMode::Tl), "\u00D3o");
  EXPECT_EQ(raise_case("tsi\u00E2nn", kNoCapital, InputMode::Tl), "tsi\u00E2nn");
  EXPECT_EQ(raise_case("tsi\u00E2nn", kAllCapitals, InputMode::Tl), "TSI\u00C2NN");
  EXPECT_EQ(raise_case("--", kFirstCapital, InputMode::Tl), "--");
}

TEST(NasalMarkerCaseTest, Cases) {
  EXPECT_EQ(adjust_nasal_marker_case("P\u00D4\u207F"), "P\u00D4\u1D3A");
  EXPECT_EQ(adjust_nasal_marker_case("p\u00E1\u1D3A"), "p\u00E1\u207F");
  EXPECT_EQ(adjust_nasal_marker_case("\u1D3A"), "\u207F");  // nothing before it
  // The marker follows the nearest letter before it, even across a hyphen. In the next line each
  // marker is judged on its own: small after "Sa", capital after "SA".
  EXPECT_EQ(adjust_nasal_marker_case("A-\u207F"), "A-\u1D3A");
  EXPECT_EQ(adjust_nasal_marker_case("Sa\u207F-SA\u207F"), "Sa\u207F-SA\u1D3A");
  // No value means there was nothing to change, either because the text has no marker or because
  // the marker already has the wanted case. With the flag true the marker is made small even after
  // capitals; with false it follows the letters, so "PAⁿ" becomes "PAᴺ".
  EXPECT_EQ(apply_nasal_marker_case("tsiann", false), std::nullopt);
  EXPECT_EQ(apply_nasal_marker_case("tsiann", true), std::nullopt);
  EXPECT_EQ(apply_nasal_marker_case("pa\u207F", true), std::nullopt);
  EXPECT_EQ(apply_nasal_marker_case("PA\u207F", false), "PA\u1D3A");
  EXPECT_EQ(apply_nasal_marker_case("PA\u1D3A", true), "PA\u207F");
  // Lowers the markers alone; the capital letters P and A are kept.
  EXPECT_EQ(lowercase_nasal_markers("PA\u1D3A-\u1D3A"), "PA\u207F-\u207F");
}

}  // namespace
}  // namespace hoana::phonetics
