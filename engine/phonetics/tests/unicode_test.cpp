#include "engine/phonetics/unicode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/phonetics/api.h"
#include "engine/phonetics/case_transform.h"
#include "engine/phonetics/normal_form.h"
#include "engine/phonetics/permissive_tone.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tests/csv_fields.h"

namespace hoana::phonetics {
namespace {

TEST(UnicodeTest, DecodesWithByteOffsets) {
  const std::string text = "a\u00E2\u53F0\U00020000";
  std::vector<std::pair<char32_t, std::size_t>> seen;
  for (auto [cp, offset, length] : unicode::code_points(text)) seen.emplace_back(cp, offset);
  const std::vector<std::pair<char32_t, std::size_t>> expected = {
      {U'a', 0}, {U'\u00E2', 1}, {U'\u53F0', 3}, {U'\U00020000', 6}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(unicode::code_point_count(text), 4u);
  EXPECT_EQ(unicode::to_utf8(unicode::to_code_points(text)), text);
  EXPECT_EQ(unicode::last_code_point(text).code_point, U'\U00020000');
}

TEST(UnicodeTest, IllFormedBytesReadAsReplacementCharacters) {
  const std::string bad[] = {
      std::string("\xC3"),              // truncated
      std::string("a\xC3("),            // bad continuation
      std::string("\xC0\xAF"),          // overlong
      std::string("\xED\xA0\x80"),      // surrogate
      std::string("\xF4\x90\x80\x80"),  // above U+10FFFF
      std::string("\xFF"),
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(unicode::first_code_point(text).code_point == U'a' ||
                  unicode::first_code_point(text).code_point == unicode::kReplacement,
              true);
    // Every operation accepts the text and answers well-formed UTF-8.
    for (const std::string& out :
         {unicode::nfc(text), unicode::nfd(text), unicode::to_lower(text), unicode::to_upper(text),
          api::to_tone_number(text), permissive_tone::apply(text + "5", false),
          syllable::strip_tone_mark(text).base,
          case_transform::transform_input_case(text, 1, InputMode::Tl)}) {
      for (auto item : unicode::code_points(out)) {
        EXPECT_FALSE(item.code_point == unicode::kReplacement && item.length == 1);
      }
    }
  }
}

// nfd and nfc take a path of their own for Latin text: it must give ICU's results exactly.
void expect_normalised_as_icu(const std::string& text) {
  EXPECT_EQ(unicode::nfd(text), unicode::detail::nfd_by_icu(text)) << text;
  EXPECT_EQ(unicode::nfc(text), unicode::detail::nfc_by_icu(text)) << text;
}

TEST(UnicodeTest, NormalisesEveryWordListFieldAsIcuDoes) {
  const char* const files[] = {"/data/moe-twblg/entries.csv", "/data/itaigi/itaigi.csv",
                               "/data/plants/plants.csv"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    std::ifstream in(std::string(SOWLAN_SOURCE_DIR) + file);
    ASSERT_TRUE(in) << "unreadable";
    std::string line;
    std::size_t fields = 0;
    while (std::getline(in, line)) {
      for (const std::string& field : test_data::split_csv(line)) {
        expect_normalised_as_icu(field);
        expect_normalised_as_icu(unicode::detail::nfd_by_icu(field));
        expect_normalised_as_icu(unicode::to_upper(field));
        ++fields;
      }
    }
    EXPECT_GT(fields, 1000u);
  }
}

TEST(UnicodeTest, NormalisesMarkSequencesAsIcuDoes) {
  const std::string cases[] = {
      "o\u0358\u0301",                   // marks out of canonical order
      "\u00F3\u0358",                    // precomposed letter, then a mark of a higher class
      "\u0301a",                         // text opening with a mark
      "a\u0301\u0301",                   // the second mark is blocked
      "a\u0323\u0302",                   // below, then above: both compose
      "a\u0302\u0323",                   // above, then below: reordered
      "\u0340\u0341\u0344",              // marks that decompose to other marks
      "a\u034F\u0301",                   // the grapheme joiner blocks composition
      "e\u030D-n\u0304g",                // no precomposed letter exists
      "\u1E3F\u01F9\u1E73",              // letters outside Latin-1
      "\u00E1\xC3",                      // ill-formed byte
      "\u00E1\u53F0",                    // another script
      std::string(300, 'a') + "\u00E1",  // longer than the Latin path holds
  };
  for (const std::string& text : cases) expect_normalised_as_icu(text);
}

TEST(UnicodeTest, NormalisationAndProperties) {
  EXPECT_EQ(unicode::nfd("\u00F3\u0358"), "o\u0301\u0358");
  EXPECT_EQ(unicode::nfc("o\u0358\u0301"), "\u00F3\u0358");  // reordered by combining class
  EXPECT_EQ(unicode::combining_class(U'\u0301'), 230);
  EXPECT_EQ(unicode::combining_class(U'\u0358'), 232);
  EXPECT_EQ(unicode::combining_class(U'a'), 0);
  EXPECT_TRUE(unicode::is_alphabetic(U'\u207F'));
  EXPECT_TRUE(unicode::is_alphabetic(U'\u53F0'));
  EXPECT_FALSE(unicode::is_alphabetic(U'\u0358'));
  EXPECT_TRUE(unicode::is_uppercase(U'\u00C1'));
  EXPECT_FALSE(unicode::is_uppercase(U'\u1D3A'));
  EXPECT_TRUE(unicode::is_white_space(U'\u3000'));
  EXPECT_EQ(unicode::to_upper("\u00DF"), "SS");
  EXPECT_EQ(unicode::to_lower("\u0130"), "i\u0307");  // root locale, full mapping
  EXPECT_EQ(unicode::to_upper(U'\u1E3F'), "\u1E3E");
}

// The cheap test must never claim a text that the conversion would change.
TEST(UnicodeTest, KeepsToneMarksOnlyWhenTheConversionGivesTheTextBack) {
  struct Case {
    std::string_view text;
    bool kept;
  };
  const Case cases[] = {
      {"", true},
      {"tsiah-png", true},
      {"ta\u0301i-gi\u0301", false},  // decomposed marks
      {"tsia\u030Dh", true},          // no composed form exists
      {"t\u00E2i-g\u00ED", true},
      {"\u53F0\u8A9E", true},
      {"tai5-gi2", false},
      {"ka1", false},  // a digit, although 1 keeps no mark
      {"\u3107\u311A2", false},
      {"o\u0358", true},
      {"\xFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(api::keeps_tone_marks(c.text), c.kept);
    if (c.kept) {
      EXPECT_EQ(api::tone_digits_to_marks(c.text), c.text);
    }
    EXPECT_EQ(unicode::is_nfc(c.text), unicode::nfc(c.text) == c.text);
  }
}

}  // namespace
}  // namespace hoana::phonetics
