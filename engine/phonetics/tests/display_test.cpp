/*
 * Pins the conversions used for display and input to exact strings: parsing of the mode setting,
 * rewriting between the two romanisations, folding to the Tâi-lô form, turning tone digits into
 * marks, and character tests. The tests call free functions on literal input and share no state,
 * so they can run in any order. Strings are compared byte for byte, so an expected letter must be
 * composed or carry a combining mark exactly as the function returns it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/phonetics/api.h"
#include "engine/phonetics/hanji.h"
#include "protos/common.pb.h"

namespace hoana::phonetics {
namespace {

using api::RewriteTarget;

// Matching goes by listed spellings, not by ignoring case: "poj" and "POJ" parse, "Poj" does not.
// An unlisted spelling or an empty setting falls back to Tâi-lô, with no error.
TEST(InputModeTest, ParseAndComposingMode) {
  struct Case {
    std::string text;
    InputMode expected;
  };
  const Case cases[] = {
      {"poj", InputMode::Poj},    {"POJ", InputMode::Poj},         {"Poj", InputMode::Tl},
      {"tps", InputMode::Tps},    {"TPS", InputMode::Tps},         {"EN", InputMode::English},
      {"en", InputMode::Tl},      {"english", InputMode::English}, {"English", InputMode::English},
      {"ENGLISH", InputMode::Tl}, {"tl", InputMode::Tl},           {"", InputMode::Tl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(api::parse_input_mode(c.text), c.expected);
  }
  engine::AppConfig config;
  // "TPS" parses to Tps above, yet composing falls back to Tâi-lô for it, while Pe̍h-ōe-jī passes
  // through unchanged.
  config.set_input_mode("TPS");
  EXPECT_EQ(api::composing_mode(config), InputMode::Tl);
  config.set_input_mode("poj");
  EXPECT_EQ(api::composing_mode(config), InputMode::Poj);
}

TEST(RewriteTest, Tokens) {
  struct Case {
    std::string token;
    RewriteTarget target;
    // Matters for eng on the way to Tâi-lô: it stays eng when true and becomes ing when false.
    bool keep;
    std::string expected;
  };
  // In Tsiânn the initial Ts becomes Ch and the final nn becomes ⁿ, while the circumflex and the
  // capital survive, giving Chiâⁿ. Tokens with nothing to convert (hello, 5, the empty one) come
  // back as they were.
  const Case cases[] = {
      {"Tsi\u00E2nn", RewriteTarget::Poj, false, "Chi\u00E2\u207F"},
      {"tsiann", RewriteTarget::Poj, false, "chia\u207F"},
      {"chhia\u207F", RewriteTarget::Tl, false, "tshiann"},
      {"hello", RewriteTarget::Poj, false, "hello"},
      {"eng", RewriteTarget::Tl, true, "eng"},
      {"eng", RewriteTarget::Tl, false, "ing"},
      {"kah", RewriteTarget::Poj, false, "kah"},
      {"h\u00F3\u0358", RewriteTarget::Tl, false, "h\u00F3o"},
      {"\u00C9", RewriteTarget::Poj, false, "\u00C9"},  // upper case survives the rebuild
      {"5", RewriteTarget::Poj, false, "5"},
      {"", RewriteTarget::Poj, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(api::rewrite_token(c.token, c.target, c.keep), c.expected);
  }
}

// Hyphens and spaces split the text into tokens and are copied through, so the empty piece inside
// "a--ah" must not lose a hyphen.
TEST(RewriteTest, DisplayKeepsSeparators) {
  EXPECT_EQ(api::tl_display_to_poj_display("a--ah"), "a--ah");
  EXPECT_EQ(api::tl_display_to_poj_display("A-b\u00F3"), "A-b\u00F3");
  EXPECT_EQ(api::tl_display_to_poj_display("tsa-b\u00F3o g\u00EDn-\u00E1"),
            "cha-b\u00F3\u0358 g\u00EDn-\u00E1");
  // The tab makes the whole text one token, which is no syllable, so tsá keeps its ts although tsa
  // before a hyphen turns into cha.
  EXPECT_EQ(api::tl_display_to_poj_display("ts\u00E1\tb\u00F3"),
            "ts\u00E1\tb\u00F3");  // tab is no separator
  EXPECT_EQ(api::poj_display_to_tl_display("Chh\u00F9i-koa"), "Tshu\u00EC-kua");
  EXPECT_EQ(api::tl_display_to_poj_display(""), "");
}

// The mode decides how the same letters are read: eng-ek is left alone as Tâi-lô but becomes
// ing-ik as Pe̍h-ōe-jī. English text passes through untouched.
TEST(CanonicalTlFormTest, ByMode) {
  EXPECT_EQ(api::canonical_tl_form("koa", InputMode::Poj), "kua");
  EXPECT_EQ(api::canonical_tl_form("eng-ek", InputMode::Tl), "eng-ek");
  EXPECT_EQ(api::canonical_tl_form("eng-ek", InputMode::Poj), "ing-ik");
  EXPECT_EQ(api::canonical_tl_form("ㄏㄧㆳ", InputMode::Tps), "ㄏㄧㆪ");
  EXPECT_EQ(api::canonical_tl_form("Hello world", InputMode::English), "Hello world");
}

// Stricter than permissive_tone::apply, which consumes the digits 1 and 4. Placement follows the
// mode, so oa7 in Pe̍h-ōe-jī marks the o.
TEST(ToneMarksTest, StrictDigits) {
  struct Case {
    std::string text;
    InputMode mode;
    std::string expected;
  };
  const Case cases[] = {
      {"tsiann5-ho2", InputMode::Tl, "tsi\u00E2nn-h\u00F3"},
      {"tsiann5-tsiah4", InputMode::Tl, "tsi\u00E2nn-tsiah4"},  // 1 and 4 stay digits
      {"Tsiann5", InputMode::Tl, "Tsi\u00E2nn"},
      {"chiann5", InputMode::Poj, "chi\u00E2nn"},
      {"oa7", InputMode::Poj, "\u014Da"},
      {"tsiann5", InputMode::English, "tsiann5"},
      {"xyz2", InputMode::Tl, "xyz2"},
      {"5", InputMode::Tl, "5"},
      {"", InputMode::Tl, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(api::to_tone_marks(c.text, c.mode), c.expected);
  }
}

// No mode is passed, so the spelling itself has to tell the romanisation: koa3 marks the o, kua3
// the a.
TEST(ToneMarksTest, TokensAndText) {
  EXPECT_EQ(api::token_with_tone_mark("chhia\u207F2"), "chhi\u00E1\u207F");  // read as POJ
  EXPECT_EQ(api::token_with_tone_mark("koa3"), "k\u00F2a");                  // oa: POJ placement
  EXPECT_EQ(api::token_with_tone_mark("kua3"), "ku\u00E0");
  EXPECT_EQ(api::token_with_tone_mark("a12"), "a12");
  EXPECT_EQ(api::token_with_tone_mark("tsiann"), "tsiann");
  EXPECT_EQ(api::token_with_tone_mark("h\u00E12"), "h\u00E12");  // already marked
  EXPECT_EQ(api::token_with_tone_mark(""), "");

  // Tone 8 on a has no composed letter in Unicode, so its mark stays a separate code point even
  // after NFC.
  EXPECT_EQ(api::tone_digits_to_marks("tsiann5-tsiah8 gin2-a2"),
            "tsi\u00E2nn-tsia\u030Dh g\u00EDn-\u00E1");
  EXPECT_EQ(api::tone_digits_to_marks("ㄏㄚ2 a\u0301"), "ㄏㄚ2 \u00E1");  // symbols: NFC only
  EXPECT_EQ(api::tone_digits_to_marks("a\u0301"), "\u00E1");
}

TEST(ClassifiersTest, WordMaterialAndHanji) {
  for (char32_t c : {U'a', U'Z', U'\u00EA', U'\u53F0'})
    EXPECT_TRUE(api::is_word_material(c)) << static_cast<int>(c);
  // Combining marks fail on their own, so a decomposed á is word material followed by a character
  // that is not; a composed letter passes as one.
  for (char32_t c :
       {U'5', U'\u207F', U'\u1D3A', U'\u02CB', U'\u02C6', U'\u0307', U'-', U'\u0301'}) {
    EXPECT_FALSE(api::is_word_material(c)) << static_cast<int>(c);
  }
  EXPECT_TRUE(hanji::is_hanji("\u53F0"));
  // One ideograph anywhere in the text is enough, here after a romanised word and a space.
  EXPECT_TRUE(hanji::is_hanji("tsi\u00E2nn \u597D"));
  // Lies outside the 16-bit range, so it takes four bytes in UTF-8 and must be decoded as one code
  // point.
  EXPECT_TRUE(hanji::is_hanji("\U00020000"));
  EXPECT_FALSE(hanji::is_hanji("a"));
  EXPECT_FALSE(hanji::is_hanji(""));
  EXPECT_FALSE(hanji::is_hanji("\u2E80"));
  EXPECT_EQ(api::describe(api::PhoneticsError::UnsupportedOp),
            "unsupported op (e.g. PhoneticsRequest.method is None \u2014 likely proto schema "
            "mismatch)");
}

}  // namespace
}  // namespace hoana::phonetics
