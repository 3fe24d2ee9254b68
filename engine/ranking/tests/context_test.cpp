/*
 * Checks which rank is kept for a display and reading, and which one a lookup gives back. A test
 * fills a ContextRanks through insert, then reads it through rank or its printed text. A lookup
 * tries the exact reading, then the entry under the empty reading, then gives the neutral rank.
 */
#include "engine/ranking/context.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>

namespace hoana::ranking::context {
namespace {

TEST(ContextRanksTest, InsertKeepsTheSmallerRank) {
  struct Case {
    std::initializer_list<int> inserted;
    int expected;
  };
  // {3, 2, 5} gives 2: the 2 replaces the 3 and the later 5 changes nothing. The lone 7 comes back
  // as 7, so a rank above neutral is not cut down.
  const Case cases[] = {
      {{1}, 1}, {{1, 3}, 1}, {{1, 0}, 0}, {{3, 2, 5}, 2}, {{7}, 7}, {{255, 254}, 254},
  };
  for (const Case& c : cases) {
    ContextRanks ranks;
    std::string trace;
    for (int r : c.inserted) {
      ranks.insert("飯", "pn̄g", static_cast<std::uint8_t>(r));
      trace += std::to_string(r) + " ";
    }
    SCOPED_TRACE(trace);
    EXPECT_EQ(ranks.rank("飯", "pn̄g"), c.expected);
  }
}

TEST(ContextRanksTest, RankFallsBackToAnyReadingThenNeutral) {
  ContextRanks ranks;
  ranks.insert("食", "tsia̍h", 0);
  ranks.insert("食", "", 1);
  ranks.insert("飯", "pn̄g", 0);

  struct Case {
    const char* display;
    const char* reading;
    int expected;
  };
  // 飯 has an entry for one reading but none under the empty reading, so asking with "" gives
  // neutral 2, not the 0 of "pn̄g".
  const Case cases[] = {
      {"食", "tsia̍h", 0}, {"食", "tsiah", 1}, {"食", "", 1},
      {"飯", "", 2},      {"飯", "puīnn", 2}, {"茶", "tê", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display) + " / " + c.reading);
    EXPECT_EQ(ranks.rank(c.display, c.reading), c.expected);
    EXPECT_EQ(ranks.rank(text::HashedText::of(c.display), c.reading), c.expected);
  }
}

TEST(ContextRanksTest, EmptyHasNoWordsAndRanksNeutral) {
  EXPECT_TRUE(ContextRanks::empty().by_display.empty());
  EXPECT_EQ(ContextRanks::empty().rank("食", "tsia̍h"), kNeutralRank);
}

TEST(ContextRanksTest, DebugTextNamesTypeAndField) {
  ContextRanks ranks;
  ranks.insert("食", "tsia̍h", 0);
  ranks.insert("食", "", 1);
  std::ostringstream out;
  out << ranks << " / " << ContextRanks::empty();
  EXPECT_EQ(out.str(),
            "ContextRanks { by_display: {\"食\": {\"\": 1, \"tsia̍h\": 0}} } / "
            "ContextRanks { by_display: {} }");
}

}  // namespace
}  // namespace hoana::ranking::context
