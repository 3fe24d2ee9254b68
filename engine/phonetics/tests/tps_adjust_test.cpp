#include "engine/phonetics/tps_adjust.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/phonetics/tps_ambiguity.h"

namespace hoana::phonetics {
namespace {

using tps_adjust::TpsAdjustment;

}  // namespace
}  // namespace hoana::phonetics

namespace hoana::phonetics::tps_adjust {
void PrintTo(const TpsAdjustment& a, std::ostream* os) {
  *os << "{" << a.adjusted << ", " << a.replace_last.value_or("(none)") << "}";
}
}  // namespace hoana::phonetics::tps_adjust

namespace hoana::phonetics {
namespace {

TEST(TpsAdjustTest, Keys) {
  struct Case {
    std::string raw_input;
    std::string incoming;
    TpsAdjustment expected;
  };
  const Case cases[] = {
      // Final twins, decided by trial conversion of the syllable in progress.
      {"ㄍㄚ", "ㄅ", {"ㆴ", {}}},    // ka and kap are both syllables
      {"ㄍㄚㆴ", "ㄅ", {"ㄅ", {}}},  // after a stop final a new syllable starts
      {"ㄍ", "ㄅ", {"ㆴ", {}}},      // neither k nor kp is one: closes anyway
      {"ㄒㄧ", "ㄫ", {"ㄥ", {}}},    // after ㄧ the twin of ㄫ is ㄥ
      {"ㄏㄚ", "ㄏ", {"ㆷ", {}}},
      {"ㄏㄚ", "ㄋ", {"ㄣ", {}}},
      {"ㄏㄚ", "ㄫ", {"ㆭ", {}}},
      {"ㄏㄨ", "ㄇ", {"ㄇ", {}}},          // hum is no syllable, but hu is: ㄇ starts a new one
      {"ㄏㄚ ", "ㄅ", {"ㄅ", {}}},         // after the space of tone 1
      {"ㄏㄚ\u02CA", "ㄅ", {"ㄅ", {}}},    // after a spacing tone mark
      {"ㄏㄧㆳ", "ㄅ", {"ㄅ", {}}},        // ㆳ counts as ㆪ, a boundary
      {"ㄏㄚㆷ\u0307", "ㄅ", {"ㆴ", {}}},  // the combining dot is no boundary: tail U+0307
      {"", "ㄍ", {"ㄍ", {}}},
      // Tone 9 typed as a digit.
      {"ㄏㄚ", "9", {"\u02C6", {}}},
      {"ㄏㄚㆷ", "9", {"9", {}}},
      {"", "9", {"9", {}}},
      {"ab", "9", {"9", {}}},
      // ㆮ after ㄧ.
      {"ㄧ", "ㆮ", {"ㆯ", {}}},
      // Replacements of the character before the caret.
      {"ㄫ", "\u02CA", {"\u02CA", "ㆭ"}},
      {"ㄇ", "\u02CA", {"\u02CA", "ㆬ"}},
      {"ㄇㄚ", "\u02CA", {"\u02CA", {}}},
      {"ㄫ", "\u0307", {"\u0307", {}}},  // the combining dot is not a spacing tone mark
      {"ㄫ", "\u02D9", {"\u02D9", "ㆭ"}},
      {"ㄙ", "ㄧ", {"ㄧ", "ㄒ"}},
      {"ㄘ", "ㆪ", {"ㆪ", "ㄑ"}},
      {"ㆡ", "ㆳ", {"ㆳ", "ㆢ"}},
      {"ㄗㄚ", "ㄧ", {"ㄧ", {}}},
      {"ㄚ", "", {"", {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw_input + " + " + c.incoming);
    EXPECT_EQ(tps_adjust::adjust(c.incoming, c.raw_input), c.expected);
  }
}

TEST(TpsAdjustTest, CharacterSets) {
  EXPECT_EQ(tps_adjust::tone_mark_chars(),
            (std::unordered_set<char32_t>{U'\u02CB', U'\u02EA', U'\u02CA', U'\u02C7', U'\u02EB',
                                          U'\u02D9', U'\u02C6'}));
  const auto& boundary = tps_adjust::syllable_boundary_chars();
  for (const char32_t mark : tps_adjust::tone_mark_chars()) EXPECT_TRUE(boundary.contains(mark));
  EXPECT_TRUE(boundary.contains(U'ㆴ'));   // a stop final
  EXPECT_TRUE(boundary.contains(U'ㆩ'));   // a nasalised vowel
  EXPECT_FALSE(boundary.contains(U'ㄅ'));  // an initial
  EXPECT_FALSE(boundary.contains(U'ㄚ'));  // a vowel that can begin a syllable
  EXPECT_FALSE(tps_adjust::syllable_boundary_chars().contains(U'\u0307'));
  EXPECT_FALSE(tps_adjust::syllable_boundary_chars().contains(U'ㆳ'));
}

TEST(TpsAmbiguityTest, Families) {
  const auto symbols = [](char32_t c) {
    std::vector<std::pair<char32_t, bool>> out;
    if (auto family = tps_ambiguity::tps_ambiguity_family(c)) {
      for (const auto& member : *family) out.emplace_back(member.symbol, member.final_form);
    }
    return out;
  };
  const std::vector<std::pair<char32_t, bool>> ng = {{U'ㄫ', false}, {U'ㆭ', true}, {U'ㄥ', true}};
  EXPECT_EQ(symbols(U'ㄥ'), ng);
  EXPECT_EQ(symbols(U'ㄫ'), ng);
  EXPECT_EQ(symbols(U'ㆴ'),
            (std::vector<std::pair<char32_t, bool>>{{U'ㄅ', false}, {U'ㆴ', true}}));
  EXPECT_FALSE(tps_ambiguity::tps_ambiguity_family(U'ㄚ').has_value());
}

}  // namespace
}  // namespace hoana::phonetics
