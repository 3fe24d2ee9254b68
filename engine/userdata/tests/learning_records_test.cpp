/*
 * Checks the listing, editing and deleting of learning records on the real stores of a temporary
 * directory. Rows mostly go in by plain SQL, so that counts, times and odd values are exact; list
 * then returns a page, and a record taken from that page is what set_count and delete_record act
 * on. Because the table may change in between, both report "no such record any more" as a
 * successful but empty or false result, apart from a real error. The last case runs all this while
 * other threads record.
 */
#include "engine/userdata/learning_records.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/userdata/tests/user_data_fixture.h"

namespace hoana::userdata::learning_records {
namespace {

using Kind = LearningRecordKind;
using Order = LearningRecordOrder;

class LearningRecordsTest : public testing::UserDataFixture {
 protected:
  // word and tl are quoted here, but count and last_used go into the SQL as they stand. NULL can
  // therefore be passed, and a time has to bring its own quotes.
  void add_frequency(std::string_view word, std::string_view tl, std::string_view count,
                     std::string_view last_used) {
    exec("user_frequency.db", "INSERT INTO user_frequency (word, tl, count, last_used) VALUES ('" +
                                  std::string(word) + "', '" + std::string(tl) + "', " +
                                  std::string(count) + ", " + std::string(last_used) + ")");
  }

  // A failed listing is reported as a test failure and gives an empty page, so the caller's checks
  // still run. error() is evaluated only on failure.
  engine::LearningRecords listed(Kind kind, std::string_view filter, std::uint32_t limit,
                                 std::uint32_t offset, Order order = Order::MostUsed) {
    auto page = list(*stores_, kind, filter, limit, offset, order);
    EXPECT_TRUE(page) << page.error().describe();
    return page ? *page : engine::LearningRecords{};
  }

  static std::vector<std::string> texts(const engine::LearningRecords& page) {
    std::vector<std::string> out;
    for (const auto& record : page.records()) out.push_back(record.text());
    return out;
  }
};

TEST_F(LearningRecordsTest, EmptyTableListsNothingWhateverTheOffset) {
  for (std::uint32_t offset : {0u, 10u}) {
    const auto page = listed(Kind::Frequency, "", 20, offset);
    EXPECT_EQ(page.records_size(), 0);
    EXPECT_EQ(page.total(), 0u);
    EXPECT_EQ(page.matching_total(), 0u);
    // An offset of 10 into nothing comes back as 0: the page reports where it really starts, not
    // what was asked.
    EXPECT_EQ(page.offset(), 0u);
  }
}

TEST_F(LearningRecordsTest, PageAskedPastTheEndIsTheLastPage) {
  std::string sql = "BEGIN;";
  for (int i = 1; i <= 45; ++i) {
    // Counts fall from 99 for w1 to 55 for w45, so the most-used order is the insertion order.
    sql += "INSERT INTO user_frequency (word, tl, count, last_used) VALUES ('w" +
           std::to_string(i) + "', '', " + std::to_string(100 - i) + ", '2024-05-01 08:30:00');";
  }
  exec("user_frequency.db", sql + "COMMIT;");
  // Pages of 20 over 45 rows start at 0, 20 and 40, so offset 100 falls back to 40.
  const auto page = listed(Kind::Frequency, "", 20, 100);
  EXPECT_EQ(texts(page), (std::vector<std::string>{"w41", "w42", "w43", "w44", "w45"}));
  EXPECT_EQ(page.offset(), 40u);
  EXPECT_EQ(page.total(), 45u);
  EXPECT_EQ(page.matching_total(), 45u);

  const auto exact = listed(Kind::Frequency, "", 20, 40);
  EXPECT_EQ(exact.records_size(), 5);
  EXPECT_EQ(exact.offset(), 40u);
  // The fallback uses the matches, not the table: seven matches in twos start at 0, 2, 4 and 6, so
  // 9 becomes 6.
  const auto filtered = listed(Kind::Frequency, "w4", 2, 9);
  // w4 and w40 to w45, in pages of two: the last page holds w45 alone.
  EXPECT_EQ(texts(filtered), (std::vector<std::string>{"w45"}));
  EXPECT_EQ(filtered.offset(), 6u);
  EXPECT_EQ(filtered.matching_total(), 7u);
}

TEST_F(LearningRecordsTest, FilterMatchesTextOrReadingLiterally) {
  // Rows come in pairs: one with a character special to SQL LIKE, and one that a wildcard or a
  // swallowed backslash would wrongly match too, such as 123 for the filter "12%".
  add_frequency("12%", "", "1", "NULL");
  add_frequency("123", "", "1", "NULL");
  add_frequency("a_b", "", "1", "NULL");
  add_frequency("axb", "", "1", "NULL");
  add_frequency("c\\d", "", "1", "NULL");
  add_frequency("cd", "", "1", "NULL");
  // The upper-case reading is found by the lower-case filter "tsia̍h", so the filter ignores case
  // and looks beyond the text.
  add_frequency("食飯", "TSIA̍H-pn̄g", "1", "NULL");
  struct Case {
    std::string_view filter;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"12%", {"12%"}},    {"a_b", {"a_b"}},   {"\\", {"c\\d"}},
      {"tsia̍h", {"食飯"}}, {" 食 ", {"食飯"}}, {"zzz", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    // No filter here has more than one match, so offset 5 falls back to 0, while total still
    // counts all seven rows.
    const auto page = listed(Kind::Frequency, c.filter, 20, 5);
    EXPECT_EQ(texts(page), c.expected);
    EXPECT_EQ(page.total(), 7u);
    EXPECT_EQ(page.matching_total(), c.expected.size());
    EXPECT_EQ(page.offset(), 0u);
  }
  // Blanks are trimmed first, so this filter is empty and matches everything.
  EXPECT_EQ(listed(Kind::Frequency, " \t", 20, 0).matching_total(), 7u);
}

TEST_F(LearningRecordsTest, OrdersBreakTiesByTheOtherColumnThenId) {
  // The last two rows differ in nothing that is sorted on, which leaves the id, in insertion
  // order, to decide between them.
  add_frequency("old-many", "", "5", "'2024-01-01 00:00:00'");
  add_frequency("new-many", "", "5", "'2024-06-01 00:00:00'");
  add_frequency("new-few", "", "1", "'2024-06-01 00:00:00'");
  add_frequency("new-few-2", "", "1", "'2024-06-01 00:00:00'");
  EXPECT_EQ(texts(listed(Kind::Frequency, "", 10, 0, Order::MostUsed)),
            (std::vector<std::string>{"new-many", "old-many", "new-few", "new-few-2"}));
  // Three rows share the June time: new-many leads them by its count of 5, and old-many drops to
  // the end despite the same count.
  EXPECT_EQ(texts(listed(Kind::Frequency, "", 10, 0, Order::MostRecent)),
            (std::vector<std::string>{"new-many", "new-few", "new-few-2", "old-many"}));
}

TEST_F(LearningRecordsTest, RecordsCarryTheirColumns) {
  add_frequency("食飯", "tsia̍h-pn̄g", "3", "'2024-05-01 08:30:00'");
  // Sorted by count the page reads 食飯 (3), odd (2), then this row, whose NULL count is listed as
  // 0.
  add_frequency("tsia̍h", "tsia̍h", "NULL", "NULL");
  add_frequency("odd", "", "2", "'not a time'");
  const auto page = listed(Kind::Frequency, "", 10, 0);
  ASSERT_EQ(page.records_size(), 3);
  const auto& first = page.records(0);
  EXPECT_EQ(first.kind(), engine::LEARNING_RECORD_KIND_FREQUENCY);
  EXPECT_EQ(first.id(), 1);
  EXPECT_EQ(first.tl(), "tsia̍h-pn̄g");
  EXPECT_EQ(first.count(), 3);
  // 2024-05-01 08:30:00 taken as UTC, in milliseconds. The unreadable time and the NULL below both
  // become 0.
  EXPECT_EQ(first.last_used_ms(), 1714552200000);
  EXPECT_TRUE(first.can_add_to_custom_dictionary());
  EXPECT_EQ(page.records(1).last_used_ms(), 0);
  EXPECT_EQ(page.records(2).count(), 0);
  EXPECT_EQ(page.records(2).last_used_ms(), 0);
  // Here the text is nothing but its own reading.
  EXPECT_FALSE(page.records(2).can_add_to_custom_dictionary());
}

TEST_F(LearningRecordsTest, CountIsClampedAndTheLastUseKept) {
  add_frequency("食飯", "tsia̍h-pn̄g", "3", "'2024-05-01 08:30:00'");
  // The same record serves every round although the stored count changes, so an outdated count
  // alone does not make a record stale.
  const engine::LearningRecord record = listed(Kind::Frequency, "", 1, 0).records(0);
  struct Case {
    std::int64_t asked;
    std::int64_t stored;
  };
  // Counts are held between 1 and 1000000: 0 and -7 are raised to 1, 5000000 is lowered, and 42
  // passes unchanged.
  for (const Case c : {Case{0, 1}, Case{-7, 1}, Case{5000000, 1000000}, Case{42, 42}}) {
    SCOPED_TRACE(c.asked);
    auto saved = set_count(*stores_, record, c.asked);
    ASSERT_TRUE(saved) << saved.error().describe();
    ASSERT_TRUE(saved->has_value());
    EXPECT_EQ((*saved)->count(), c.stored);
    // Editing a count is not a use, so the time must not move.
    EXPECT_EQ((*saved)->last_used_ms(), 1714552200000);
    EXPECT_EQ(listed(Kind::Frequency, "", 1, 0).records(0).count(), c.stored);
  }
}

TEST_F(LearningRecordsTest, StaleRecordIsNeitherUpdatedNorDeleted) {
  add_frequency("食飯", "tsia̍h-pn̄g", "3", "NULL");
  engine::LearningRecord stale = listed(Kind::Frequency, "", 1, 0).records(0);
  // The row keeps its id but now holds another word. Matching by id alone would change or delete
  // something the user never saw.
  exec("user_frequency.db", "UPDATE user_frequency SET word = '食糜'");
  auto saved = set_count(*stores_, stale, 9);
  ASSERT_TRUE(saved);
  EXPECT_FALSE(saved->has_value());
  auto removed = delete_record(*stores_, Kind::Frequency, stale);
  ASSERT_TRUE(removed);
  EXPECT_FALSE(*removed);
  EXPECT_EQ(listed(Kind::Frequency, "", 1, 0).records(0).count(), 3);
}

TEST_F(LearningRecordsTest, DeletingAPhraseTakesItsSearchKeys) {
  // The second phrase is there to show that deleting the first leaves the keys of others alone.
  stores_->learned_phrases->learn_phrase("食飯", "tsia̍h-pn̄g");
  stores_->learned_phrases->learn_phrase("好食", "hó-tsia̍h");
  stores_->learned_phrases->database().wait_for_queued_writes();
  const auto keys = [&] {
    return query("learned_phrases.db", "SELECT COUNT(*) FROM learned_search_key");
  };
  const std::int64_t keys_before = keys();
  ASSERT_GT(keys_before, 0);
  const auto page = listed(Kind::LearnedPhrase, "食飯", 10, 0);
  ASSERT_EQ(page.records_size(), 1);
  EXPECT_EQ(page.records(0).kind(), engine::LEARNING_RECORD_KIND_LEARNED_PHRASE);
  EXPECT_EQ(page.total(), 2u);

  auto removed = delete_record(*stores_, Kind::LearnedPhrase, page.records(0));
  ASSERT_TRUE(removed);
  EXPECT_TRUE(*removed);
  EXPECT_EQ(query("learned_phrases.db",
                  "SELECT COUNT(*) FROM learned_search_key WHERE "
                  "phrase_id = " +
                      std::to_string(page.records(0).id())),
            0);
  EXPECT_GT(keys(), 0);
  EXPECT_LT(keys(), keys_before);
  // The row is already gone, which is answered with false and not with an error.
  auto again = delete_record(*stores_, Kind::LearnedPhrase, page.records(0));
  ASSERT_TRUE(again);
  EXPECT_FALSE(*again);
  EXPECT_EQ(listed(Kind::LearnedPhrase, "", 10, 0).total(), 1u);
}

TEST_F(LearningRecordsTest, DeletingAFrequencyRecordTakesOnlyThatRow) {
  // Same word, two readings: deleting by word alone would take both rows.
  add_frequency("食飯", "tsia̍h-pn̄g", "3", "NULL");
  add_frequency("食飯", "chia̍h-pn̄g", "1", "NULL");
  const auto page = listed(Kind::Frequency, "", 10, 0);
  auto removed = delete_record(*stores_, Kind::Frequency, page.records(0));
  ASSERT_TRUE(removed);
  EXPECT_TRUE(*removed);
  const auto after = listed(Kind::Frequency, "", 10, 0);
  ASSERT_EQ(after.records_size(), 1);
  EXPECT_EQ(after.records(0).tl(), "chia̍h-pn̄g");
}

TEST_F(LearningRecordsTest, StoreNotOpenIsAnError) {
  exec("user_frequency.db", "PRAGMA user_version = 99");
  // The old set is released before a new one opens, since the version set above is to be met at
  // opening.
  stores_.reset();
  stores_ =
      std::make_shared<stores::UserDataStores>(stores::UserDataStores::in_directory(dir_.path()));
  stores_->open_blocking();
  auto page = list(*stores_, Kind::Frequency, "", 20, 0, Order::MostUsed);
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error().describe(), "user_frequency.db could not be opened");
}

// The settings thread lists and edits while the typing path records on other threads.
TEST_F(LearningRecordsTest, ListingAndEditingRunBesideRecording) {
  // This row has to exist before the loop, which looks it up and edits it in every round.
  stores_->frequency->record("食飯", "tsia̍h-pn̄g");
  stores_->frequency->database().wait_for_queued_writes();
  std::atomic<bool> done{false};
  std::vector<std::thread> typists;
  for (int t = 0; t < 3; ++t) {
    typists.emplace_back([&, t] {
      for (int i = 0; i < 200 && !done; ++i) {
        // Each thread cycles through 50 words of its own, such as w1000 to w1049 for t = 1. None
        // contains 食, so the edited row is left alone.
        stores_->record_usage("w" + std::to_string(t * 1000 + i % 50), "tl");
      }
    });
  }
  for (int round = 0; round < 30; ++round) {
    // The offset moves one row at a time while the table grows, so only the upper bound of the
    // page size is certain.
    auto page = list(*stores_, Kind::Frequency, "", 20, round, Order::MostRecent);
    ASSERT_TRUE(page) << page.error().describe();
    EXPECT_LE(page->records_size(), 20);
    auto first = list(*stores_, Kind::Frequency, "食", 1, 0, Order::MostUsed);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->records_size(), 1);
    auto saved = set_count(*stores_, first->records(0), round + 1);
    ASSERT_TRUE(saved);
    // Recording other words must never make this record look stale.
    EXPECT_TRUE(saved->has_value());
  }
  done = true;
  // Joining comes before the wait, so that nothing can be queued after it. The last round wrote 29
  // + 1 = 30.
  for (std::thread& typist : typists) typist.join();
  stores_->frequency->database().wait_for_queued_writes();
  EXPECT_EQ(listed(Kind::Frequency, "食", 1, 0).records(0).count(), 30);
}

}  // namespace
}  // namespace hoana::userdata::learning_records
