// The kept reaches of custom words against the cold ones: whatever was asked before, each
// answer equals the reach worked out afresh.
#include "engine/lexicon/kept/custom_reaches.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace hoana::lexicon::kept {
namespace {

Reach fresh(std::string_view prefix, std::string_view typed, std::string_view roman) {
  const std::size_t h = std::hash<std::string>{}(std::string(prefix) + '\0' + std::string(typed) +
                                                 '\0' + std::string(roman));
  return static_cast<Reach>(h % 3);
}

TEST(CustomReachesTest, EveryQueryAndWordAnswersAsWorkedOutAfresh) {
  struct Case {
    std::string prefix;
    std::string typed;
    std::size_t i;
    std::string roman;
  };
  const Case cases[] = {
      {"tl:", "tsi", 0, "tsiann"},  {"tl:", "tsi", 1, "tsia"},
      {"tl:", "tsi", 0, "tsiann"},                             // the last query's word in its place
      {"tl:", "tsi", 0, "tsia"},                               // another word in the same place
      {"tl:", "tsi", 1, "tsiann"},  {"tl:", "tsi", 5, "tsu"},  // beyond the kept order
      {"tl:", "tsia", 0, "tsiann"}, {"poj:", "tsia", 0, "tsiann"},  // the query changed
      {"tl:", "tsi", 0, "tsiann"},  {"tl:", "tsi", 1, "tsia"},      // back to the first query
      {"tl:", "", 0, ""},           {"t", "l:tsi", 0, "tsiann"},    // the parts do not run together
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix + c.typed + " " + std::to_string(c.i) + " " + c.roman);
    EXPECT_EQ(custom_reach(c.prefix, c.typed, c.i, c.roman, fresh),
              fresh(c.prefix, c.typed, c.roman));
  }
}

}  // namespace
}  // namespace hoana::lexicon::kept
