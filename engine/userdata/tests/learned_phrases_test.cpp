/*
 * Checks the learned phrase store against a real database in a temporary directory. Learning a
 * phrase counts it and files its search keys in a second table, through which rows_matching finds
 * it. Learning and touching are queued, so a look through a separate connection first waits for
 * the queue. Other cases go to the edges: the count ceiling, the phrase limit and a reader already
 * in use.
 */
#include "engine/userdata/learned_phrases.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/lexicon/tests/test_files.h"
#include "engine/userdata/stores.h"
#include "engine/userdata/tests/store_fixture.h"

namespace hoana::userdata::learned_phrases {
namespace {

using database::JournalMode;

class LearnedPhraseStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_ / "learned_phrases.db"; }
  // Replaces any store opened before, so an earlier reference is dead after a second call. A small
  // limit lets a case reach pruning with a few phrases.
  LearnedPhraseStore& open_store(std::size_t limit = kPhraseLimit) {
    // "nokeys" stands for a reading that yields no search key.
    auto keys = std::make_shared<const SearchKeyFunction>([](std::string_view reading) {
      return reading == "nokeys" ? std::vector<CustomSearchKey>{}
                                 : stores::derive_custom_search_keys(reading);
    });
    store_.emplace(file(), JournalMode::Wal, keys, limit);
    store_->database().open_blocking();
    EXPECT_TRUE(store_->is_ready());
    return *store_;
  }
  std::int64_t count(std::string_view hanzi) const {
    return testing::query(file(), "SELECT learn_count FROM learned_phrases WHERE hanzi = '" +
                                      std::string(hanzi) + "'");
  }

  lexicon::testing::TempDir dir_;
  std::optional<LearnedPhraseStore> store_;
};

TEST_F(LearnedPhraseStoreTest, LearningAgainCountsAndKeepsTheKeys) {
  LearnedPhraseStore& store = open_store();
  for (int n = 0; n < 3; ++n) store.learn_phrase("食飯", "tsia̍h-pn̄g");
  store.database().wait_for_queued_writes();
  EXPECT_EQ(count("食飯"), 3);
  const auto keys = stores::derive_custom_search_keys("tsia̍h-pn̄g");
  ASSERT_FALSE(keys.empty());
  // Three learnings leave one set of keys, not three.
  EXPECT_EQ(testing::query(file(), "SELECT COUNT(*) FROM learned_search_key"),
            static_cast<std::int64_t>(keys.size()));
  const auto rows = store.rows_matching(keys.front(), 5);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (LearnedPhraseRow{"食飯", "tsia̍h-pn̄g", 3}));
  // Only an exact key matches.
  auto other = keys.front();
  // The changed key still begins with a filed one, so matching by a shared beginning would show up
  // here.
  other.key += "x";
  EXPECT_TRUE(store.rows_matching(other, 5).empty());
}

TEST_F(LearnedPhraseStoreTest, NothingLearnedWithoutTextOrKeys) {
  LearnedPhraseStore& store = open_store();
  store.learn_phrase("", "tsiah");
  store.learn_phrase("食", "");
  store.learn_phrase("食", "nokeys");
  // Touching must not add a phrase that was never learned.
  store.touch_phrase("食飯", "tsia̍h-pn̄g");
  EXPECT_TRUE(store.all_rows()->empty());
}

TEST_F(LearnedPhraseStoreTest, CountStopsAtTheCeiling) {
  LearnedPhraseStore& store = open_store();
  store.learn_phrase("食", "tsia̍h");
  // Without this wait the UPDATE could run before the row exists and change nothing.
  store.database().wait_for_queued_writes();
  {
    sqlite::Connection connection = testing::connect(file());
    // From 999999, the learning and the touch below must end exactly at the ceiling, without a
    // million writes to get there.
    testing::exec(connection, "UPDATE learned_phrases SET learn_count = 999999");
  }
  store.learn_phrase("食", "tsia̍h");
  store.touch_phrase("食", "tsia̍h");
  store.database().wait_for_queued_writes();
  EXPECT_EQ(count("食"), kLearnCountCeiling);
}

TEST_F(LearnedPhraseStoreTest, NewPhraseOverTheLimitPrunesTheLastOthers) {
  LearnedPhraseStore& store = open_store(3);
  // Counts before the fourth phrase are 甲 2, 乙 1, 丙 2. 丁 also arrives with 1, so it survives 乙
  // only because a new phrase is exempt.
  store.learn_phrase("甲", "kah");
  store.learn_phrase("乙", "it");
  store.learn_phrase("丙", "piann");
  store.learn_phrase("甲", "kah");
  store.learn_phrase("丙", "piann");
  store.database().wait_for_queued_writes();
  // 乙 has the lowest count: it goes, with its keys; the new phrase stays.
  store.learn_phrase("丁", "ting");
  // No wait here: all_rows must already see the learning queued just above.
  auto rows = store.all_rows();
  ASSERT_TRUE(rows);
  std::vector<std::string> kept;
  for (const auto& row : *rows) kept.push_back(row.hanzi);
  ASSERT_EQ(kept.size(), 3u);
  // Checked before the sort, which loses the order: 丁 with count 1 comes after the two with 2.
  EXPECT_EQ(kept[2], "丁");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"丁", "丙", "甲"}));
  EXPECT_EQ(testing::query(file(),
                           "SELECT COUNT(*) FROM learned_search_key WHERE phrase_id NOT IN "
                           "(SELECT id FROM learned_phrases)"),
            0);
  ASSERT_TRUE(store.delete_all());
  EXPECT_EQ(testing::query(file(), "SELECT COUNT(*) FROM learned_search_key"), 0);
  EXPECT_TRUE(store.all_rows()->empty());
}

TEST_F(LearnedPhraseStoreTest, BusyReaderReadsAsNoRows) {
  LearnedPhraseStore& store = open_store();
  store.learn_phrase("食", "tsia̍h");
  const auto key = stores::derive_custom_search_keys("tsia̍h").front();
  EXPECT_EQ(store.all_rows()->size(), 1u);
  std::vector<LearnedPhraseRow> inner;
  auto outer = store.database().try_read([&](sqlite::Connection&) -> sqlite::Result<int> {
    // The outer read holds the reader, so the inner one must give up with no rows; waiting would
    // block this thread on itself.
    inner = store.rows_matching(key, 5);
    return 0;
  });
  EXPECT_TRUE(outer);
  EXPECT_TRUE(inner.empty());
  EXPECT_EQ(store.rows_matching(key, 5).size(), 1u);
}

}  // namespace
}  // namespace hoana::userdata::learned_phrases
