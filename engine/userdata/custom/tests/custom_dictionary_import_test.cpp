/*
 * Imports and single adds run against a store on the fixture's database file, and the outcome is
 * checked twice: by the counts the store returns and by SQL on the file itself. A successful
 * import yields an ImportCounts, read as rows imported, rows skipped and, where given, how many of
 * the skipped were unfit and why the first was. A failed one yields an error together with the
 * number of rows that stayed stored. Rows are written in batches of 500, which is why several
 * tests use row counts above that and check for whole batches.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/userdata/custom/custom_dictionary_store.h"
#include "engine/userdata/custom/tests/custom_dictionary_store_fixture.h"

namespace hoana::userdata::custom_dictionary {
namespace {

using testing::numbered_rows;
using testing::StoreTest;

TEST_F(StoreTest, ImportDropsDuplicatesOfTheListAndOfTheFile) {
  auto store = open_store();
  // An empty list is a success with nothing counted, not an error.
  EXPECT_EQ(store->import_until_full({}).value(), (ImportCounts{0, 0}));
  // The first row is stored as tâi-gí with 台語, so the second is its duplicate. The third differs
  // in its Han text and the fourth has an empty one, which is allowed: three imported, one
  // skipped.
  const std::vector<CustomDictionaryRow> rows = {
      CustomDictionaryRow::create("tai5-gi2", "台語"),
      CustomDictionaryRow::create("tâi-gí", "台語"),  // the same once digits become marks
      CustomDictionaryRow::create("tâi-gí", "台語文"),
      CustomDictionaryRow::create("gí", ""),
  };
  EXPECT_EQ(store->import_until_full(rows).value(), (ImportCounts{3, 1}));
  // All four rows now match stored entries, so the pair that repeated within the list counts as
  // two skips here.
  EXPECT_EQ(store->import_until_full(rows).value(), (ImportCounts{0, 4}));
  EXPECT_EQ(store->count().value(), 3u);
  EXPECT_EQ(entries_without_keys(), 0);
  // The column holds the reading with marks, so the digit spelling from the list is not found in
  // it.
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_dictionary WHERE roman = 'tai5-gi2'"), 0);
}

TEST_F(StoreTest, ImportSkipsRowsWhoseTextsCannotBeStored) {
  auto store = open_store();
  std::string long_word;
  // Each of these characters takes three bytes in UTF-8, so the word is 300 characters and 900
  // bytes long.
  for (int i = 0; i < 300; ++i) long_word += "字";
  const std::vector<CustomDictionaryRow> rows = {
      CustomDictionaryRow::create("tsia̍h", "食\n飯"),
      CustomDictionaryRow::create("tsia̍h-pn̄g", "食飯"),
      CustomDictionaryRow::create("ji7", long_word),
      CustomDictionaryRow::create("tsia̍h\r", "食"),
  };
  // Three of the four rows are unfit: the first for its line feed, the third for its length, the
  // fourth for the carriage return in its reading. The reason reported is that of the first unfit
  // row in list order.
  EXPECT_EQ(store->import_until_full(rows).value(),
            (ImportCounts{1, 3, 3, "the Han text holds a line break"}));
  EXPECT_EQ(store->count().value(), 1u);
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_dictionary WHERE hanzi = '食飯'"), 1);
}

TEST_F(StoreTest, ImportStopsQuietlyWhenFullAndBatchImportRefusesWhatCannotFit) {
  auto store = open_store(60);
  ASSERT_EQ(store->import_until_full(numbered_rows(50)).value(), (ImportCounts{50, 0}));
  const auto more = numbered_rows(50, 50);
  // With 50 of 60 places taken, ten rows fit and the other 40 are counted as skipped.
  EXPECT_EQ(store->import_until_full(more).value(), (ImportCounts{10, 40}));
  // The first ten of the list, in order.
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_dictionary WHERE hanzi IN "
                  "('字50','字51','字52','字53','字54','字55','字56','字57','字58','字59')"),
            10);
  EXPECT_EQ(store->import_until_full(numbered_rows(5, 200)).value(), (ImportCounts{0, 5}));

  // batch_import weighs the length of the list against the store's maximum, not against the room
  // left. 61 rows could not fit even in an empty store, so they are refused as a whole, while 60
  // rows pass that check and are then all skipped because the store is full.
  auto refused = store->batch_import(numbered_rows(61, 300));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().error.describe(), "custom dictionary is full (max 60 entries)");
  EXPECT_EQ(refused.error().imported, 0u);
  EXPECT_EQ(store->batch_import(numbered_rows(60, 300)).value(), (ImportCounts{0, 60}));
}

// A long import changes the writer's cache, checkpoints and syncing while it runs, and only
// then: the next writes get the store's own settings again.
TEST_F(StoreTest, ALongImportLeavesTheWritersSettingsAsTheyWere) {
  auto store = open_store();
  const auto settings = [&] {
    return store->database()
        .perform([](sqlite::Connection& writer)
                     -> std::expected<std::vector<std::int64_t>, CustomDictionaryError> {
          std::vector<std::int64_t> values;
          for (const char* pragma :
               {"PRAGMA synchronous", "PRAGMA wal_autocheckpoint", "PRAGMA cache_size"}) {
            auto value = sqlite::query_integer(writer, pragma);
            if (!value) return std::unexpected(value.error());
            values.push_back(*value);
          }
          return values;
        })
        .value();
  };
  const auto before = settings();
  // 1200 rows make two full batches and one of 200, enough to count as a long import.
  ASSERT_EQ(store->import_until_full(numbered_rows(1200)).value(), (ImportCounts{1200, 0}));
  EXPECT_EQ(settings(), before);
  EXPECT_EQ(entries_without_keys(), 0);
  EXPECT_EQ(integrity(), "ok");
}

// Left in the journal, the import's pages would all be copied by the next single edit's commit,
// and the journal file would keep the size of the import.
TEST_F(StoreTest, AnImportLeavesItsPagesInTheFileNotTheJournal) {
  auto store = open_store();
  // The sizes cover an import of several batches and one smaller than a batch. The start numbers,
  // 6000000 and 200000, keep the two ranges apart, so every row is new and the imported count
  // equals the list's length.
  for (std::size_t rows : {1200u, 40u}) {
    SCOPED_TRACE(rows);
    ASSERT_EQ(store->import_until_full(numbered_rows(rows, 5000 * rows)).value().imported, rows);
    // Work still queued on the writer could change the file sizes, so it has to finish before they
    // are read.
    store->database().wait_for_queued_writes();
    // The page count includes pages that still sit in the journal. The main file reaches this size
    // once they have been copied into it.
    EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(file())),
              query("PRAGMA page_count") * query("PRAGMA page_size"));
    // An ordinary checkpoint leaves the journal file at its size for reuse, so a length of zero
    // shows that it was truncated.
    EXPECT_EQ(std::filesystem::file_size(file().string() + "-wal"), 0u);
  }
  EXPECT_EQ(integrity(), "ok");
}

TEST_F(StoreTest, OneUnsearchableReadingStopsTheImportBeforeAnyWrite) {
  auto store = open_store();
  auto rows = numbered_rows(1200);
  // Row 700 belongs to the second batch. If keys were derived batch by batch, the first 500 rows
  // would already be stored when it failed. The count of zero below shows that every reading is
  // checked before the first write.
  rows[700].roman = "-";
  auto imported = store->import_until_full(rows);
  ASSERT_FALSE(imported);
  EXPECT_EQ(imported.error().error.describe(), "could not derive search keys for -");
  EXPECT_EQ(imported.error().imported, 0u);
  EXPECT_EQ(store->count().value(), 0u);
}

TEST_F(StoreTest, AFullDiskKeepsTheBatchesWrittenBefore) {
  auto store = open_store();
  // These ten rows are the baseline that the sums below subtract.
  ASSERT_EQ(store->import_until_full(numbered_rows(10)).value().imported, 10u);
  // Room for two batches more (a batch of random ids takes up to about 260 pages), then
  // SQLITE_FULL.
  auto limited = store->database().perform(
      [](sqlite::Connection& writer) -> std::expected<void, CustomDictionaryError> {
        auto pages = sqlite::query_integer(writer, "PRAGMA page_count");
        if (!pages) return std::unexpected(pages.error());
        // SQLite keeps this limit per connection, so it has to be set on the writer that the
        // import uses.
        if (auto set = writer.exec("PRAGMA max_page_count = " + std::to_string(*pages + 700));
            !set) {
          return std::unexpected(set.error());
        }
        return {};
      });
  ASSERT_TRUE(limited);
  auto imported = store->import_until_full(numbered_rows(3000, 10));
  ASSERT_FALSE(imported);
  const CustomDictionaryError& error = imported.error().error;
  // A full disk is a Database error. Kind::Full stands for the store's own limit on entries.
  EXPECT_EQ(error.kind(), CustomDictionaryError::Kind::Database);
  EXPECT_NE(error.describe().find("full"), std::string::npos) << error.describe();
  const std::size_t stored = store->count().value();
  // The failure counts the rows of the batches it kept.
  EXPECT_EQ(imported.error().imported, stored - 10);
  EXPECT_GT(stored, 10u);
  EXPECT_LT(stored, 3010u);
  // A remainder would mean that part of the failed batch was kept. With two batches written, for
  // example, 1010 rows are stored and 1000 are reported.
  EXPECT_EQ((stored - 10) % 500, 0u);
  EXPECT_EQ(entries_without_keys(), 0);
  EXPECT_EQ(integrity(), "ok");
  // The store stays usable for reads and for edits that fit.
  EXPECT_FALSE(store->keystroke_rows({"tl", "notone", "tai"}, 20).empty());
}

TEST_F(StoreTest, AddUnlessStoredComparesCanonicalReadings) {
  auto store = open_store(2);
  ASSERT_TRUE(store->upsert(CustomDictionaryRow::create("tâi-gí", "台語")));
  // The same word under a reading written with digits: already stored, nothing written.
  ASSERT_TRUE(store->add_unless_stored(CustomDictionaryRow::create("tai5-gi2", "台語")));
  EXPECT_EQ(store->count().value(), 1u);
  ASSERT_TRUE(store->add_unless_stored(CustomDictionaryRow::create("gí", "語")));
  EXPECT_EQ(store->count().value(), 2u);
  // Full: a stored word still succeeds, a new one is refused.
  EXPECT_TRUE(store->add_unless_stored(CustomDictionaryRow::create("gi2", "語")));
  auto full = store->add_unless_stored(CustomDictionaryRow::create("bûn", "文"));
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().kind(), CustomDictionaryError::Kind::Full);
  // The store is full at this point, yet the error is Unsearchable: the reading is checked before
  // the room.
  auto unsearchable = store->add_unless_stored(CustomDictionaryRow::create("-", "文"));
  ASSERT_FALSE(unsearchable);
  EXPECT_EQ(unsearchable.error().kind(), CustomDictionaryError::Kind::Unsearchable);
}

TEST_F(StoreTest, ImportsAreRefusedFromInsideAStoreJob) {
  auto store = open_store();
  // The job occupies the store's worker, so a nested perform that waited for that worker would
  // wait for itself. Both calls return an error instead, and neither writes a row.
  auto inside = store->database().perform(
      [&](sqlite::Connection&) -> std::expected<std::string, CustomDictionaryError> {
        std::string errors;
        errors += store->import_until_full(numbered_rows(3)).error().error.describe() + "\n";
        errors +=
            store->add_unless_stored(CustomDictionaryRow::create("tâi", "台")).error().describe();
        return errors;
      });
  ASSERT_TRUE(inside);
  EXPECT_EQ(*inside,
            "CustomDictionaryStore: perform called from inside the store's own worker\n"
            "CustomDictionaryStore: perform called from inside the store's own worker");
  EXPECT_EQ(store->count().value(), 0u);
}

}  // namespace
}  // namespace hoana::userdata::custom_dictionary
