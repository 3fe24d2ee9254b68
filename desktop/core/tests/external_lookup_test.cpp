/*
 * Checks how a word becomes a percent-encoded query link to an online dictionary. A DigitForm
 * callback first turns the reading into its digit-tone spelling; because it is passed in, the
 * tests can replace the phonetics engine with one that has no answer.
 */
#include "desktop/core/engine/external_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/phonetics/external_lookup.h"

namespace hoana::desktop_core::engine::external_lookup {
namespace {

// What the phonetics service answers.
const DigitForm kEngine = [](std::string_view reading) -> std::optional<std::string> {
  return phonetics::external_lookup::digit_tone_form(reading);
};
const DigitForm kNoAnswer = [](std::string_view) -> std::optional<std::string> {
  return std::nullopt;
};

TEST(ExternalLookup, PercentEncodesEveryByteButTheUnreserved) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  // Encoding works on UTF-8 bytes, not characters: é is two bytes and 臺 three, each byte giving
  // one %XX. The last text needs an explicit length, as its leading NUL would otherwise end it.
  const Case cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"tai5 uan5", "tai5%20uan5"},
      {"é", "%C3%A9"},
      {"臺", "%E8%87%BA"},
      {"/?&=#%+", "%2F%3F%26%3D%23%25%2B"},
      {std::string_view("\0\x7F\xFF", 3), "%00%7F%FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(percent_encode(c.text), c.expected);
  }
}

TEST(ExternalLookup, MinistryOfEducationLinks) {
  EXPECT_EQ(moe_origin(), "https://sutian.moe.edu.tw");
  EXPECT_EQ(moe_url("Tâi-uân", kEngine),
            "https://sutian.moe.edu.tw/zh-hant/tshiau/?lui=tai_su&tsha=tai5-uan5");
  // Without an answer the word itself is looked up.
  EXPECT_EQ(moe_url("a b&c", kNoAnswer),
            "https://sutian.moe.edu.tw/zh-hant/tshiau/?lui=tai_su&tsha=a%20b%26c");
  EXPECT_EQ(moe_url("tsa", nullptr),
            "https://sutian.moe.edu.tw/zh-hant/tshiau/?lui=tai_su&tsha=tsa");
  EXPECT_EQ(moe_url("", kEngine), std::nullopt);
  // An empty answer is not the same as none: nullopt falls back to the word itself, while an empty
  // string leaves nothing to look up, so there is no link.
  const DigitForm empty = [](std::string_view) { return std::optional<std::string>(""); };
  EXPECT_EQ(moe_url("ê", empty), std::nullopt);
}

TEST(ExternalLookup, ChhoeHoanaLinksOnlyWithAnOrigin) {
  const auto link = chhoe_url("Tâi-uân", kEngine);
  // The origin may be empty, and then no link may come back, rather than one that starts at its
  // path.
  if (chhoe_origin().empty()) {
    EXPECT_EQ(link, std::nullopt);
  } else {
    EXPECT_EQ(link, std::string(chhoe_origin()) + "/s?s=su&f=e&lmjf=ki&lmj=tai5-uan5");
  }
}

TEST(ExternalLookup, PlainLinksAskTheEngineForTheDigitForm) {
  EXPECT_EQ(moe_url("Tâi-uân"),
            std::string(moe_origin()) + "/zh-hant/tshiau/?lui=tai_su&tsha=tai5-uan5");
  EXPECT_EQ(moe_url(""), std::nullopt);
  if (!chhoe_origin().empty()) {
    EXPECT_EQ(chhoe_url("kiánn"), std::string(chhoe_origin()) + "/s?s=su&f=e&lmjf=ki&lmj=kiann2");
  }
}

TEST(ExternalLookup, FixedPairsComeFirstAndAreEncoded) {
  const QueryPair pairs[] = {{"a", "1 2"}, {"b", "x"}};
  EXPECT_EQ(url("https://example.org/find", pairs, "w", "kiánn", kEngine),
            "https://example.org/find?a=1%202&b=x&w=kiann2");
  // Without an answer tsa goes in unchanged, and without fixed pairs the word's own key follows
  // the question mark directly.
  EXPECT_EQ(url("/p", {}, "w", "tsa", kNoAnswer), "/p?w=tsa");
}

}  // namespace
}  // namespace hoana::desktop_core::engine::external_lookup
