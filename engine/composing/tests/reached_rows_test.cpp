// The key of what one set of rows holds for a span's words changes with every row of those words
// and with nothing else.
#include "engine/composing/kept/reached_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace hoana::composing::kept {
namespace {

using ranking::context::ContextRanks;
using ranking::score::FrequencyMap;

// One key together with the answer of the call that wrote it.
struct Reached {
  std::string key;
  // Set when a usage row of one of the span's words went into the key; context rows alone leave it
  // false.
  bool clocked = false;
};

// Builds the word filter from the same two maps that are keyed. A filter made from other maps
// could turn away words whose rows belong in the key.
Reached reached(const SpanWords& words, const FrequencyMap& frequency,
                const ContextRanks& context) {
  Reached out;
  out.clocked = put_reaching_rows(out.key, words, frequency, context, RowWords(frequency, context));
  return out;
}

// Built on the first call and shared by the tests. 去 is given twice so that the duplicate has to
// be dropped.
const SpanWords& span() {
  static const SpanWords words({"去", "起", "去", "khi"});
  return words;
}

// The order is that of the UTF-8 bytes, which puts "khi" before the Hanji. Hashes run parallel to
// the words and must be those of std::hash over a string_view, since that is how the filter is
// asked in the next test.
TEST(ReachedRows, SpanWordsAreSortedOnceEachWithTheirHashes) {
  ASSERT_EQ(span().words(), (std::vector<std::string>{"khi", "去", "起"}));
  for (std::size_t i = 0; i < span().words().size(); ++i) {
    EXPECT_EQ(span().hashes()[i], std::hash<std::string_view>{}(span().words()[i]));
  }
}

// Checks just the one direction that matters for correctness: a word with a row must get a yes. A
// yes for a word in neither map is not tested against.
TEST(ReachedRows, RowWordsNeverTurnAwayAWordOfEitherMap) {
  FrequencyMap frequency;
  ContextRanks context;
  for (int i = 0; i < 2000; ++i) {
    frequency.insert("u" + std::to_string(i), "", {1, 1});
    context.insert("c" + std::to_string(i), "", 0);
  }
  const RowWords filter(frequency, context);
  for (int i = 0; i < 2000; ++i) {
    EXPECT_TRUE(filter.may_hold(std::hash<std::string_view>{}("u" + std::to_string(i))));
    EXPECT_TRUE(filter.may_hold(std::hash<std::string_view>{}("c" + std::to_string(i))));
  }
}

// Each row of one of the span's words, under any reading, changes the key; rows of other words
// leave it as it is.
TEST(ReachedRows, EveryRowOfTheSpansWordsAndNoOtherChangesTheKey) {
  FrequencyMap no_usage;
  ContextRanks some;
  // A row of a word outside the span keeps the context from being empty, because an empty context
  // has a key of its own, as the last expectation shows.
  some.insert("某", "bóo", 1);
  const Reached base = reached(span(), no_usage, some);
  EXPECT_FALSE(base.clocked);

  ContextRanks elsewhere = some;
  elsewhere.insert("別", "pa̍t", 0);
  FrequencyMap other_usage;
  other_usage.insert("別", "pa̍t", {3, 100});
  EXPECT_EQ(reached(span(), no_usage, elsewhere).key, base.key);
  EXPECT_EQ(reached(span(), other_usage, some).key, base.key);
  EXPECT_FALSE(reached(span(), other_usage, some).clocked);

  // Three variants of one row: rank 0, rank 3, and rank 0 under an empty reading. Each must be
  // told apart from the first, so both rank and reading are part of the key.
  ContextRanks ranked = some;
  ranked.insert("起", "khí", 0);
  ContextRanks ranked_later = some;
  ranked_later.insert("起", "khí", 3);
  ContextRanks ranked_any = some;
  ranked_any.insert("起", "", 0);
  const Reached by_rank = reached(span(), no_usage, ranked);
  EXPECT_NE(by_rank.key, base.key);
  EXPECT_FALSE(by_rank.clocked);
  EXPECT_NE(reached(span(), no_usage, ranked_later).key, by_rank.key);
  EXPECT_NE(reached(span(), no_usage, ranked_any).key, by_rank.key);

  // The variants change one thing at a time against {2, 100}: the first number, the second number,
  // or the reading.
  FrequencyMap used;
  used.insert("去", "khì", {2, 100});
  FrequencyMap used_more;
  used_more.insert("去", "khì", {3, 100});
  FrequencyMap used_later;
  used_later.insert("去", "khì", {2, 200});
  FrequencyMap used_any;
  used_any.insert("去", "", {2, 100});
  const Reached by_usage = reached(span(), used, some);
  EXPECT_TRUE(by_usage.clocked);
  EXPECT_NE(by_usage.key, base.key);
  EXPECT_NE(reached(span(), used_more, some).key, by_usage.key);
  EXPECT_NE(reached(span(), used_later, some).key, by_usage.key);
  EXPECT_NE(reached(span(), used_any, some).key, by_usage.key);

  // No context at all turns the context's reordering off.
  EXPECT_NE(reached(span(), no_usage, {}).key, base.key);
}

// The same two rows go in in opposite orders. Were the key to follow insertion order, equal
// contexts would get different keys.
TEST(ReachedRows, ReadingsAreKeyedInOrderWhateverOrderTheyCameIn) {
  ContextRanks one;
  one.insert("起", "khí", 0);
  one.insert("起", "khì", 1);
  ContextRanks other;
  other.insert("起", "khì", 1);
  other.insert("起", "khí", 0);
  EXPECT_EQ(reached(span(), {}, one).key, reached(span(), {}, other).key);
}

TEST(ReachedRows, MatchedWordsAreKeyedByWhatTheyAre) {
  const lexicon::continuous::CustomEntry a{"khí", std::string("豈")};
  // This entry and bare share a romanisation, so the key has to tell a missing Hanji from a
  // present one.
  const lexicon::continuous::CustomEntry b{"khì", std::string("器")};
  const lexicon::continuous::CustomEntry bare{"khì", std::nullopt};
  const lexicon::continuous::LearnedEntry phrase{"起", "khí"};
  const auto key_of = [](std::vector<const lexicon::continuous::CustomEntry*> custom,
                         std::vector<const lexicon::continuous::LearnedEntry*> learned) {
    std::string key;
    put_matched_words(key, {custom, learned});
    return key;
  };
  EXPECT_NE(key_of({&a}, {}), key_of({&b}, {}));
  EXPECT_NE(key_of({&b}, {}), key_of({&bare}, {}));
  // Unlike the readings above, matched words keep their order: the same two entries swapped make
  // another key.
  EXPECT_NE(key_of({&a, &b}, {}), key_of({&b, &a}, {}));
  EXPECT_NE(key_of({&a}, {}), key_of({&a}, {&phrase}));
  EXPECT_EQ(key_of({&a}, {&phrase}), key_of({&a}, {&phrase}));
}

}  // namespace
}  // namespace hoana::composing::kept
