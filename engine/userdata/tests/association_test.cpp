/*
 * Tests the association store against real database files in a temporary directory. The fixture
 * opens the store and waits for the open; the tests then write through the store, or through a
 * second connection when a row needs NULLs or fixed times, and read back by store calls and raw
 * SQL. Recording is queued, so a raw query has to wait for the queued writes first. The order of
 * followers is checked against one plain sorted query, and files with older tables are opened to
 * see which rows survive.
 */
#include "engine/userdata/association.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/lexicon/tests/test_files.h"
#include "engine/userdata/tests/store_fixture.h"

namespace hoana::userdata::association {

// Found by the matchers' printing through the type's namespace.
void PrintTo(const FollowingRow& row, std::ostream* out) {
  *out << row.next_word << "/" << row.next_tl << " " << row.count << " " << row.last_used_ms;
}

namespace {

using database::JournalMode;

class AssociationStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_ / "user_association.db"; }
  UserAssociationStore& open_store() {
    // Emplacing destroys an earlier store before the new one is built on the same file, so a test
    // may call this repeatedly.
    store_.emplace(file(), JournalMode::Wal);
    store_->database().open_blocking();
    return *store_;
  }
  // An older file: the given table definition and rows, at the given version.
  void write_old(std::string_view definition, std::string_view rows, int version) {
    // The connection closes on return, before open_store opens the same file.
    sqlite::Connection connection = testing::connect(file());
    testing::exec(connection, definition);
    if (!rows.empty()) testing::exec(connection, rows);
    testing::exec(connection, "PRAGMA user_version = " + std::to_string(version));
  }
  // In SQL, joining a NULL with || makes the whole text NULL, so a row dumps legibly only when its
  // columns are filled. The id leads the text, so a changed id shows too.
  std::vector<std::string> dump() const {
    return testing::texts(file(),
                          "SELECT id || ':' || prev_word || '/' || prev_tl || '>' || next_word || "
                          "'/' || next_tl || ' ' || count || ' ' || last_used "
                          "FROM user_association ORDER BY id");
  }

  lexicon::testing::TempDir dir_;
  // Declared after dir_ and so destroyed before it: the store goes while its directory still
  // exists.
  std::optional<UserAssociationStore> store_;
};

// Pairs with an empty word on either side are skipped, which leaves three rows. For the reading a,
// the class of the reading outranks the count: B has the exact reading and count 2, then comes E
// with the empty reading and 9, then X with another reading and 50.
TEST_F(AssociationStoreTest, RecordsPairsAndReadsFollowersByReadingFirst) {
  UserAssociationStore& store = open_store();
  ASSERT_TRUE(store.is_ready());
  store.record({{"", "a", "B", "b"}, {"A", "a", "", "b"}});
  store.record({{"A", "a", "B", "b"}});
  store.record({{"A", "a", "B", "b"}});
  for (int n = 0; n < 9; ++n) store.record({{"A", "", "E", ""}});
  for (int n = 0; n < 50; ++n) store.record({{"A", "x", "X", "x"}});
  store.database().wait_for_queued_writes();
  EXPECT_EQ(testing::query(file(), "SELECT COUNT(*) FROM user_association"), 3);
  auto rows = store.rows_following("A", "a", 10);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[0].next_word, "B");
  EXPECT_EQ((*rows)[0].count, 2);
  EXPECT_EQ((*rows)[1].next_word, "E");
  EXPECT_EQ((*rows)[2].next_word, "X");
  EXPECT_EQ(store.rows_following("A", "a", 1)->size(), 1u);
  // The largest unsigned limit means no limit and must still return the three rows.
  EXPECT_EQ(store.rows_following("A", "a", std::numeric_limits<std::uint64_t>::max())->size(), 3u);
}

// A second connection inserts the NULL reading directly. It comes back as empty text from both
// reads, and the count left out of the insert reads as 1.
TEST_F(AssociationStoreTest, NullReadingIsEmptyForFollowersAndTheWholeRead) {
  UserAssociationStore& store = open_store();
  {
    sqlite::Connection connection = testing::connect(file());
    testing::exec(connection,
                  "INSERT INTO user_association (prev_word, prev_tl, next_word, next_tl) "
                  "VALUES ('A', '', 'B', NULL)");
  }
  auto rows = store.rows_following("A", "", 5);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].next_tl, "");
  auto all = store.all_rows();
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 1u);
  EXPECT_EQ((*all)[0], (AssociationRow{"A", "", "B", "", 1}));
}

// The pair stored with count 4 and imported with 2 keeps 4, where adding would give 6. The
// returned 2 includes the row whose count stayed the same, but not the one with an empty word. C
// with 6 is read before A with 4.
TEST_F(AssociationStoreTest, ImportMergesByMaximum) {
  UserAssociationStore& store = open_store();
  for (int n = 0; n < 4; ++n) store.record({{"A", "a", "B", "b"}});
  auto written =
      store.import_merge({{"A", "a", "B", "b", 2}, {"C", "", "D", "", 6}, {"", "", "D", "", 1}});
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, 2u);
  auto rows = store.all_rows();
  ASSERT_TRUE(rows);
  EXPECT_EQ(*rows, (std::vector<AssociationRow>{{"C", "", "D", "", 6}, {"A", "a", "B", "b", 4}}));
  ASSERT_TRUE(store.delete_all());
  EXPECT_TRUE(store.all_rows()->empty());
}

// The followers as one query sorting all of a word's rows gives them, the order they must keep.
std::vector<FollowingRow> sorted_followers(sqlite::Connection& connection, std::string_view word,
                                           std::string_view reading, std::int64_t limit) {
  // Rank 0 is the asked reading, 1 the empty one, 2 the rest. A NULL reading compared with = is
  // not true in SQL, so it falls to rank 2, as a blob does. Within a rank and count, NULL times
  // come last, because SQLite sorts NULL lowest and the order descends.
  auto statement = connection.prepare(
      "SELECT next_word, next_tl, count, CAST(strftime('%s', last_used) AS INTEGER) * 1000 "
      "FROM user_association WHERE prev_word = ?1 ORDER BY "
      "CASE WHEN prev_tl = ?2 THEN 0 WHEN prev_tl = '' THEN 1 ELSE 2 END, "
      "count DESC, last_used DESC, id ASC LIMIT ?3");
  EXPECT_TRUE(statement);
  EXPECT_TRUE(statement->bind(1, word));
  EXPECT_TRUE(statement->bind(2, reading));
  EXPECT_TRUE(statement->bind(3, limit));
  std::vector<FollowingRow> rows;
  while (*statement->step()) {
    rows.push_back({*statement->text(0), statement->is_null(1) ? "" : *statement->text(1),
                    *statement->integer(2), statement->is_null(3) ? 0 : *statement->integer(3)});
  }
  return rows;
}

TEST_F(AssociationStoreTest, FollowersByReadingClassMatchOneSortedQuery) {
  UserAssociationStore& store = open_store();
  {
    sqlite::Connection connection = testing::connect(file());
    // One transaction around the inserts saves a commit per row.
    testing::exec(connection, "BEGIN");
    // Counts and times repeat, so ties fall to the later fields and at last to the id.
    const std::string times[] = {"'2024-01-01 00:00:00'", "'2023-06-01 12:00:00'", "NULL"};
    // The reading is an SQL literal with its own quotes, so NULL and X'00' can be passed too. The
    // count runs through 1, 3, 5, 2, 4 as n grows and the time follows n % 3, so the same pair of
    // both returns after 15 rows.
    const auto add = [&](std::string_view word, std::string_view reading, int n) {
      testing::exec(connection,
                    "INSERT INTO user_association (prev_word, prev_tl, next_word, next_tl, count, "
                    "last_used) VALUES ('" +
                        std::string(word) + "', " + std::string(reading) + ", 'n" +
                        std::to_string(n) + "', 'r" + std::to_string(n % 4) + "', " +
                        std::to_string(n * 7 % 5 + 1) + ", " + times[n % 3] + ")");
    };
    // Each of the seven places gets 100 of the 700 rows; 'a' stands twice and gets 200. For the
    // reading a, a limit of 250 takes those 200 and 50 with the empty reading, and 450 takes 200,
    // 100 and 150 of the rest.
    const std::string readings[] = {"'a'", "''", "NULL", "'x'", "'y'", "'a'", "'z'"};
    for (int n = 0; n < 700; ++n) add("A", readings[n % 7], n);
    // More other readings than are walked one by one, and a reading that is not text.
    for (int n = 0; n < 60; ++n) add("W", "'w" + std::to_string(n % 12) + "'", n);
    for (int n = 0; n < 6; ++n) add("B", n % 2 ? "X'00'" : "'b'", n);
    for (int n = 0; n < 5; ++n) add("E", "''", n);
    testing::exec(connection, "COMMIT");
  }
  struct Case {
    std::string word;
    std::string reading;
    std::uint64_t limit;
  };
  const std::uint64_t no_limit = std::numeric_limits<std::uint64_t>::max();
  // The limits stop inside a reading class, cross into the next or exceed the rows. The readings q
  // and e match no stored row, so the empty reading leads; W has no empty reading, and B's blob
  // rows must count as other readings.
  const Case cases[] = {
      {"A", "a", 0},   {"A", "a", 1},        {"A", "a", 30},  {"A", "a", 250},
      {"A", "a", 450}, {"A", "a", no_limit}, {"A", "", 30},   {"A", "", 500},
      {"A", "x", 60},  {"A", "q", no_limit}, {"W", "w3", 30}, {"W", "w3", no_limit},
      {"W", "", 7},    {"B", "b", 10},       {"B", "", 10},   {"E", "e", 10},
      {"E", "", 2},    {"none", "", 10},
  };
  sqlite::Connection connection = testing::connect(file());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word + "/" + c.reading + " limit " + std::to_string(c.limit));
    auto rows = store.rows_following(c.word, c.reading, c.limit);
    ASSERT_TRUE(rows);
    // The clamp compares unsigned values before the cast; casting the largest uint64 directly
    // would give -1.
    const auto limit = static_cast<std::int64_t>(
        std::min<std::uint64_t>(c.limit, std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(*rows, sorted_followers(connection, c.word, c.reading, limit));
  }
  // The exact reading's followers are walked in order, not sorted.
  auto plan = connection.prepare(
      "EXPLAIN QUERY PLAN SELECT next_word FROM user_association WHERE prev_word = 'A' AND "
      "prev_tl = 'a' ORDER BY count DESC, last_used DESC, id ASC LIMIT 30");
  // Column 3 of a query plan is its detail text, where SQLite names a TEMP B-TREE when it has to
  // sort.
  ASSERT_TRUE(plan);
  while (*plan->step()) EXPECT_EQ(plan->text(3)->find("TEMP B-TREE"), std::string::npos);
}

constexpr std::string_view kVersionZeroTable =
    "CREATE TABLE user_association (id INTEGER PRIMARY KEY AUTOINCREMENT, prev_word TEXT NOT NULL, "
    "next_word TEXT NOT NULL, count INTEGER DEFAULT 1, last_used TIMESTAMP, "
    "UNIQUE(prev_word, next_word))";

// Each case writes an old file, opens the store on it and compares the rows that are left. Kept or
// dropped, the table must end at version 6 with its index in place. Kept rows keep their ids, and
// readings that an old table lacks become empty text.
TEST_F(AssociationStoreTest, OldTablesAreRebuiltDroppedOrKept) {
  struct Case {
    std::string name;
    std::string definition;
    std::string rows;
    int version;
    // Rows in the form dump() gives; empty when the old rows are dropped.
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"v0 without readings keeps its rows",
       std::string(kVersionZeroTable),
       "INSERT INTO user_association VALUES (4, 'A', 'B', 3, '2020-01-01 00:00:00')",
       0,
       {"4:A/>B/ 3 2020-01-01 00:00:00"}},
      {"v2 is dropped",
       "CREATE TABLE user_association (id INTEGER PRIMARY KEY, prev_word TEXT, next_word TEXT, "
       "count INTEGER, last_used TIMESTAMP)",
       "INSERT INTO user_association VALUES (1, 'A', 'B', 3, '2020-01-01 00:00:00')",
       2,
       {}},
      {"missing last_used is dropped",
       "CREATE TABLE user_association (id INTEGER PRIMARY KEY, prev_word TEXT, next_word TEXT, "
       "count INTEGER)",
       "INSERT INTO user_association VALUES (1, 'A', 'B', 3)",
       0,
       {}},
      // NULL and '' readings coincide: one row, smallest id, counts added, latest time.
      {"colliding readings merge",
       "CREATE TABLE user_association (id INTEGER PRIMARY KEY, prev_word TEXT NOT NULL, "
       "prev_tl TEXT, next_word TEXT NOT NULL, next_tl TEXT, count INTEGER, last_used TIMESTAMP, "
       "UNIQUE(prev_word, prev_tl, next_word, next_tl))",
       "INSERT INTO user_association VALUES "
       "(3, 'A', NULL, 'B', 'b', 2, '2021-05-05 00:00:00'), "
       "(5, 'A', '', 'B', 'b', 4, '2020-01-01 00:00:00'), "
       "(8, 'C', 'c', 'D', NULL, 1, '2019-01-01 00:00:00')",
       5,
       {"3:A/>B/b 6 2021-05-05 00:00:00", "8:C/c>D/ 1 2019-01-01 00:00:00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file());
    write_old(c.definition, c.rows, c.version);
    UserAssociationStore& store = open_store();
    ASSERT_TRUE(store.is_ready());
    EXPECT_EQ(dump(), c.after);
    EXPECT_EQ(testing::query(file(), "PRAGMA user_version"), 6);
    EXPECT_EQ(testing::query(file(),
                             "SELECT COUNT(*) FROM sqlite_master WHERE name = "
                             "'idx_user_prev_word_tl'"),
              1);
    // The store has to go before the next case removes the file under it. The .pre-engine file
    // beside it is removed too, so the next case starts without one.
    store_.reset();
    std::filesystem::remove(file().string() + ".pre-engine");
  }
}

}  // namespace
}  // namespace hoana::userdata::association
