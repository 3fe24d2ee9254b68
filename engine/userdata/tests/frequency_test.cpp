/*
 * Checks how per-word usage counts are recorded, read back, merged, cleared and carried over from
 * an older table layout. Writes go through a queue to the store's worker, so a test that looks at
 * the file through a second connection first waits for the queue, drops the store, or makes a call
 * that has to run behind the queued records. Lookups by word are checked for their rows, their
 * order and their handling of repeated words, both before and after further writes. Damaged or old
 * data is put in place with plain SQL, past the store's own methods.
 */
#include "engine/userdata/frequency.h"

#include <gtest/gtest.h>

#include "engine/lexicon/tests/test_files.h"
#include "engine/log/log.h"
#include "engine/userdata/snapshot.h"
#include "engine/userdata/tests/store_fixture.h"

namespace hoana::userdata::frequency {
namespace {

using database::JournalMode;

class FrequencyStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_ / "user_frequency.db"; }
  // Opening blocks until the worker has finished with the file, so a test can record at once. The
  // reference points into `store_`: a second call or `store_.reset()` destroys that store and
  // leaves the reference dangling.
  UserFrequencyStore& open_store() {
    store_.emplace(file(), JournalMode::Wal);
    store_->database().open_blocking();
    EXPECT_TRUE(store_->is_ready());
    return *store_;
  }

  // Members are destroyed in reverse order, so the store lets go of its file before the directory
  // object goes. Swapping these two lines would break that.
  lexicon::testing::TempDir dir_;
  std::optional<UserFrequencyStore> store_;
};

TEST_F(FrequencyStoreTest, CountsEachWordPerReading) {
  UserFrequencyStore& store = open_store();
  store.record("X", "a");
  store.record("X", "a");
  // An empty reading is a row of its own, while an empty word is dropped. The four calls thus
  // leave two rows: X/a with count 2 and X with no reading with count 1.
  store.record("X", "");
  store.record("", "a");
  auto rows = store.all_rows();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].word, "X");
  EXPECT_EQ((*rows)[0].tl, "a");
  EXPECT_EQ((*rows)[0].count, 2);
  EXPECT_EQ((*rows)[1].tl, "");
  EXPECT_EQ((*rows)[1].count, 1);
  EXPECT_GT((*rows)[0].last_used_ms, 1'600'000'000'000);
  // Times are stored to the second and handed out in milliseconds, so the last three digits are
  // zero.
  EXPECT_EQ((*rows)[0].last_used_ms % 1000, 0);
}

// Whoever drops a store may reuse or remove its files next: by then its queued writes are in
// the file and its worker has closed it (the last close removes the write-ahead log).
TEST_F(FrequencyStoreTest, ADroppedStoreHasWrittenAndClosedItsFile) {
  UserFrequencyStore& store = open_store();
  for (int i = 0; i < 50; ++i) store.record("X" + std::to_string(i), "a");
  store_.reset();
  // Looked for before the count below, because that query opens the database again and may create
  // a log of its own.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "user_frequency.db-wal"));
  EXPECT_EQ(testing::query(file(), "SELECT COUNT(*) FROM user_frequency"), 50);
}

TEST_F(FrequencyStoreTest, RowsForWordsAcrossChunks) {
  UserFrequencyStore& store = open_store();
  // This store is never opened: asking for no words must give an empty list, not an error.
  EXPECT_EQ(UserFrequencyStore(dir_ / "never.db", JournalMode::Wal).rows_for_words({}),
            std::vector<FrequencyRow>{});
  std::vector<std::string> words;
  for (int n = 0; n < 1001; ++n) words.push_back("w" + std::to_string(n));
  store.record("w0", "a");
  store.record("w0", "b");
  store.record("w500", "");
  store.record("w1000", "");
  store.database().wait_for_queued_writes();
  // w0 a second time in the last chunk matches again there.
  words.push_back("w0");
  // The two rows of w0 come once from the first chunk and once from the last, which makes four;
  // w500 and w1000 add one each, six in all. A repeat is thus dropped within a chunk but not
  // across chunks.
  auto rows = store.rows_for_words(words);
  ASSERT_TRUE(rows);
  std::vector<std::string> found;
  for (const FrequencyRow& row : *rows) found.push_back(row.word + "/" + row.tl);
  // Only the set of rows matters here, so sorting removes the order in which the chunks delivered
  // them.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"w0/a", "w0/a", "w0/b", "w0/b", "w1000/", "w500/"}));
}

// The typing path seeks each word it has not kept; a store that kept nothing yet answers
// those words row for row as the one IN-list read does, order included, repeats once.
TEST_F(FrequencyStoreTest, KeptRowsOfUnknownWordsComeAsTheListReadsRows) {
  UserFrequencyStore& store = open_store();
  // Picked to catch a wrong comparison: one word with three readings, two words differing only in
  // case, and "ab", which begins with another word.
  for (const auto& [word, tl] : std::vector<std::pair<std::string, std::string>>{{"食", "tsia̍h"},
                                                                                 {"食", ""},
                                                                                 {"食", "tsiah"},
                                                                                 {"a", "x"},
                                                                                 {"A", "y"},
                                                                                 {"ab", "z"},
                                                                                 {"飯", "pn̄g"}}) {
    store.record(word, tl);
  }
  store.database().wait_for_queued_writes();
  const std::vector<std::string> asked = {"飯", "ab", "無", "食", "A", "a", "飯"};
  const auto listed = [](const std::vector<FrequencyRow>& rows) {
    std::vector<std::string> out;
    for (const FrequencyRow& row : rows) out.push_back(row.word + "/" + row.tl);
    return out;
  };
  const std::vector<std::string> once = {"飯", "ab", "無", "食", "A", "a"};
  const auto read = store.rows_for_words(once);
  const auto kept = store.rows_for_words(asked);
  ASSERT_TRUE(read);
  ASSERT_TRUE(kept);
  // 食 gives three rows, 飯, ab, A and a one each, and 無 none: seven. The repeated 飯 in the second
  // request must add nothing, and the lists are compared unsorted so that order counts too.
  EXPECT_EQ(read->size(), 7u);
  EXPECT_EQ(listed(*kept), listed(*read));
}

// A table kept whole answers a word it lacks with no rows, also after the store's own writes;
// one of more words than it keeps whole answers word by word. Both as read.
TEST_F(FrequencyStoreTest, WholeAndWordByWordKeptRowsAnswerAlike) {
  struct Case {
    const char* name;
    std::size_t others;
  };
  // With `kMostWholeWords` other words, the five recorded below take the table past the limit;
  // with none, it stays well under it.
  const Case cases[] = {{"whole", 0}, {"word by word", kMostWholeWords}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lexicon::testing::TempDir dir;
    UserFrequencyStore store(dir / "user_frequency.db", JournalMode::Wal);
    store.database().open_blocking();
    std::vector<FrequencyEntry> others;
    for (std::size_t i = 0; i < c.others; ++i) others.push_back({"o" + std::to_string(i), "", 1});
    ASSERT_TRUE(store.import_merge(std::move(others)));
    for (const char* word : {"w0", "w1", "w2", "w3", "w4"}) store.record(word, "a");
    store.database().wait_for_queued_writes();
    // A failed read becomes an empty list here, so it shows up as a mismatch in the expectations
    // below.
    const auto words = [&](std::vector<std::string> asked) {
      std::vector<std::string> out;
      for (const FrequencyRow& row :
           store.rows_for_words(asked).value_or(std::vector<FrequencyRow>{})) {
        out.push_back(row.word + "/" + row.tl + "/" + std::to_string(row.count));
      }
      return out;
    };
    // w4 is asked for first but comes second: the order is not that of the request.
    EXPECT_EQ(words({"w4", "none", "w0"}), (std::vector<std::string>{"w0/a/1", "w4/a/1"}));
    // These writes follow a lookup, so rows kept from it must not be served stale: w4 has to go
    // from 1 to 2 and "new" has to appear.
    store.record("w4", "a");
    store.record("new", "b");
    store.database().wait_for_queued_writes();
    EXPECT_EQ(words({"new", "w4", "none"}), (std::vector<std::string>{"new/b/1", "w4/a/2"}));
  }
}

TEST_F(FrequencyStoreTest, ImportMergesByMaximumAndSkipsEmptyWords) {
  UserFrequencyStore& store = open_store();
  for (int n = 0; n < 5; ++n) store.record("X", "a");
  // X keeps 5, the larger of 5 and 2. Were the import to overtake the queued records, X would
  // start at 2 and end at 7.
  auto written = store.import_merge({{"X", "a", 2}, {"", "a", 9}, {"Y", "b", 7}});
  ASSERT_TRUE(written);
  // X counts as written although its number did not change; only the entry with the empty word is
  // left out.
  EXPECT_EQ(*written, 2u);
  EXPECT_EQ(testing::query(file(), "SELECT count FROM user_frequency WHERE word = 'X'"), 5);
  EXPECT_EQ(testing::query(file(), "SELECT count FROM user_frequency WHERE word = 'Y'"), 7);
  // Importing the same entry again changes nothing, where adding the counts would give 14.
  ASSERT_TRUE(store.import_merge({{"Y", "b", 7}}));
  EXPECT_EQ(testing::query(file(), "SELECT count FROM user_frequency WHERE word = 'Y'"), 7);
}

TEST_F(FrequencyStoreTest, DeleteAllKeepsTheIdSequence) {
  UserFrequencyStore& store = open_store();
  store.record("X", "a");
  store.database().wait_for_queued_writes();
  const auto first_id = testing::query(file(), "SELECT MAX(id) FROM user_frequency");
  ASSERT_TRUE(store.delete_all());
  EXPECT_EQ(store.all_rows()->size(), 0u);
  store.record("X", "a");
  store.database().wait_for_queued_writes();
  // The row is the same word and reading as before, yet its id must be higher. Without the kept
  // sequence, an emptied table would hand out the old id again.
  EXPECT_GT(testing::query(file(), "SELECT MAX(id) FROM user_frequency"), first_id);
}

TEST_F(FrequencyStoreTest, OldLayoutGainsTheReadingColumnAndKeepsItsRows) {
  {
    // The block closes this connection before the store opens the file and changes its layout. In
    // the old table the word alone is unique and there is no `tl` column.
    sqlite::Connection connection = testing::connect(file());
    testing::exec(connection,
                  "CREATE TABLE user_frequency (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                  "word TEXT NOT NULL UNIQUE, count INTEGER DEFAULT 1, "
                  "last_used TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
                  "created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP);"
                  "INSERT INTO user_frequency VALUES "
                  "(7, 'X', 3, '2020-01-02 03:04:05', '2019-01-01 00:00:00');");
  }
  UserFrequencyStore& store = open_store();
  // The copy keeps the old layout and row.
  const auto copy = database::snapshot_path(file());
  EXPECT_EQ(testing::texts(copy, "SELECT id || ',' || word || ',' || count FROM user_frequency"),
            std::vector<std::string>{"7,X,3"});
  EXPECT_EQ(testing::query(copy,
                           "SELECT COUNT(*) FROM pragma_table_info('user_frequency') "
                           "WHERE name = 'tl'"),
            0);
  EXPECT_EQ(testing::query(file(), "PRAGMA user_version"), 2);
  // The old row keeps its id, count and both times, and gets an empty reading.
  EXPECT_EQ(testing::texts(file(),
                           "SELECT id || ',' || word || ',' || tl || ',' || count || ',' || "
                           "last_used || ',' || created_at FROM user_frequency"),
            std::vector<std::string>{"7,X,,3,2020-01-02 03:04:05,2019-01-01 00:00:00"});
  auto rows = store.all_rows();
  ASSERT_TRUE(rows);
  // 2020-01-02 03:04:05 taken as UTC, in milliseconds; reading it as local time would shift it.
  EXPECT_EQ((*rows)[0].last_used_ms, 1577934245000);
}

TEST_F(FrequencyStoreTest, AMissingOrUnreadableTimeReadsAsNeverUsed) {
  UserFrequencyStore& store = open_store();
  store.record("X", "a");
  store.record("Y", "a");
  store.database().wait_for_queued_writes();
  // SQL literals for a missing time, text that is no time, and a blob with a zero byte and a byte
  // that is not valid UTF-8.
  for (const char* time : {"NULL", "'yesterday'", "x'00ff'"}) {
    SCOPED_TRACE(time);
    {
      sqlite::Connection connection = testing::connect(file());
      testing::exec(connection, "UPDATE user_frequency SET last_used = " + std::string(time) +
                                    " WHERE word = 'X'");
    }
    // Starts after the damage is done, so it covers just the two reads below: a bad time must
    // neither drop the row nor be logged as a failed read.
    log::ScopedCapture capture;
    const std::vector<std::string> words{"X"};
    {
      const auto rows = store.rows_for_words(words);
      ASSERT_TRUE(rows);
      ASSERT_EQ(rows->size(), 1u);
      EXPECT_EQ((*rows)[0].last_used_ms, 0);
      EXPECT_EQ((*rows)[0].count, 1);
    }
    auto all = store.all_rows();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 2u);
    EXPECT_TRUE(capture.events("storage.read_failed").empty());
  }
}

}  // namespace
}  // namespace hoana::userdata::frequency
