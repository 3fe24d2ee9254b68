#include "engine/lexicon/continuous/read_memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/caches.h"

namespace {

using hoana::lexicon::continuous::Match;
using hoana::lexicon::continuous::ReadMemo;

// Words of a lookup: `count` copies of one record, told apart by their flags.
std::vector<Match> words(std::size_t count, std::uint16_t tag) {
  std::vector<Match> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    out[i].record.roman = "tsia\u030Dh";
    out[i].source_flags = static_cast<std::uint16_t>(tag + i);
  }
  return out;
}

// A full memo drops the lookups used longest ago, not everything: a word's first letters,
// asked for on every word, outlive the many lookups each word makes once.
TEST(ReadMemo, AFullMemoKeepsTheLookupsUsedLately) {
  if (!hoana::text::caches_on()) GTEST_SKIP() << "nothing is kept with the caches off";
  ReadMemo memo;
  constexpr std::size_t kBig = ReadMemo::kMostWords / 4;
  memo.put("Ptl:t", words(kBig, 1));
  memo.put("Ptl:tsi", words(kBig, 2));
  memo.put("Ptl:tsia", words(kBig, 3));
  ASSERT_NE(memo.find("Ptl:t"), nullptr);  // used again: now the newest
  memo.put("Ptl:tsiah", words(kBig, 4));
  memo.put("Ptl:tsiah8", words(kBig, 5));  // past the room

  const std::vector<Match>* first = memo.find("Ptl:t");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->size(), kBig);
  EXPECT_EQ(first->front().source_flags, 1);
  EXPECT_EQ(memo.find("Ptl:tsi"), nullptr);  // the oldest unused
  ASSERT_NE(memo.find("Ptl:tsiah8"), nullptr);
  EXPECT_EQ(memo.find("Ptl:tsiah8")->back().source_flags, 5 + kBig - 1);
  EXPECT_LE(memo.kept_words(), ReadMemo::kMostWords);
}

TEST(ReadMemo, PuttingALookupAgainReplacesItsWords) {
  if (!hoana::text::caches_on()) GTEST_SKIP() << "nothing is kept with the caches off";
  ReadMemo memo;
  memo.put("Etl:tsiah", words(10, 1));
  memo.put("Etl:tsiah", words(3, 7));
  ASSERT_NE(memo.find("Etl:tsiah"), nullptr);
  EXPECT_EQ(memo.find("Etl:tsiah")->size(), 3U);
  EXPECT_EQ(memo.kept_words(), 3U);
  // More words than the whole room: kept alone, everything else dropped.
  memo.put("Ptl:t", words(ReadMemo::kMostWords + 1, 1));
  EXPECT_EQ(memo.find("Etl:tsiah"), nullptr);
  EXPECT_NE(memo.find("Ptl:t"), nullptr);
  memo.clear();
  EXPECT_EQ(memo.find("Ptl:t"), nullptr);
  EXPECT_EQ(memo.kept_words(), 0U);
}

TEST(ReadMemo, NothingIsFoundWithTheCachesOff) {
  if (hoana::text::caches_on()) GTEST_SKIP() << "runs in the caches-off pass";
  ReadMemo memo;
  const std::vector<Match>& kept = memo.put("Ptl:t", words(2, 1));
  EXPECT_EQ(kept.size(), 2U);  // the caller still gets the words it read
  EXPECT_EQ(memo.find("Ptl:t"), nullptr);
}

}  // namespace
