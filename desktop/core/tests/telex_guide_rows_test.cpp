/*
 * Checks the nine rows of the Telex guide, whose initials follow the input mode and whose tone and
 * hyphen labels follow the display language.
 */
#include "desktop/core/keys/telex_guide_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace hoana::desktop_core::keys::telex_guide_rows {
namespace {

using strings::DisplayLanguage;
using strings::StringResolver;

TEST(TelexGuideRows, NineRowsInEveryMode) {
  const StringResolver english(DisplayLanguage::English);
  const std::vector<TelexGuideRow> tai_lo = {
      {"Tone 1 / 4", "x"}, {"Tone 2 / 8", "v"}, {"Tone 3", "y"}, {"Tone 5", "d"}, {"Tone 7", "w"},
      {"Tone 9", "q"},     {"ts", "z"},         {"tsh", "zh"},   {"Hyphen", "f"},
  };
  std::vector<TelexGuideRow> poj = tai_lo;
  // Only the labels of these two initials differ in this mode; the keys stay "z" and "zh".
  poj[6].label = "ch";
  poj[7].label = "chh";
  struct Case {
    std::uint8_t mode;
    const std::vector<TelexGuideRow>* expected;
  };
  // Mode 7 stands for a value without rows of its own: it gives the same rows as mode 0.
  const Case cases[] = {{0, &tai_lo}, {1, &poj}, {2, &tai_lo}, {7, &tai_lo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(telex_guide_rows(c.mode, english), *c.expected);
  }
}

TEST(TelexGuideRows, LabelsInTheDisplayLanguage) {
  const auto hanji = telex_guide_rows(0, StringResolver(DisplayLanguage::Hanji));
  // Must stop the test on a shorter list, as the checks below index up to 8.
  ASSERT_EQ(hanji.size(), 9u);
  EXPECT_EQ(hanji[0].label, "第 1 / 4 調");
  // An initial is a spelling, not a translated word, so it stays in Latin letters here.
  EXPECT_EQ(hanji[6].label, "ts");
  EXPECT_EQ(hanji[8].label, "連字符");
}

}  // namespace
}  // namespace hoana::desktop_core::keys::telex_guide_rows
