/*
 * Runs export and import against the stores of a temporary directory. An export gathers the custom
 * dictionary, usage counts and word pairs into one text; an import checks the whole text first and
 * then merges it store by store. The tests check the returned counts and look into the database
 * files with raw SQL. A refused document must leave the stores empty, but a store that fails
 * midway does not undo the merges before it.
 */
#include "engine/userdata/backup.h"

#include <gtest/gtest.h>

#include "engine/lexicon/tests/test_files.h"
#include "engine/userdata/tests/user_data_fixture.h"

namespace hoana::userdata::backup {
namespace {

using custom_dictionary::CustomDictionaryRow;

class BackupTest : public testing::UserDataFixture {
 protected:
  // Two custom entries, two words and one pair, which is where the counts 2, 2, 1 of the round
  // trip come from. One reading has tone marks and the other tone numbers, so both ways of writing
  // go through the export.
  void fill(stores::UserDataStores& stores) {
    ASSERT_TRUE(stores.custom_dictionary->upsert(CustomDictionaryRow::create("tsia̍h-pn̄g", "食飯")));
    ASSERT_TRUE(
        stores.custom_dictionary->upsert(CustomDictionaryRow::create("ho2-tsiah8", "好食")));
    ASSERT_TRUE(stores.frequency->import_merge({{"食飯", "tsia̍h-pn̄g", 3}, {"hello", "", 7}}));
    ASSERT_TRUE(stores.association->import_merge({{"食", "tsia̍h", "飯", "pn̄g", 4}}));
  }

  // Sorted, so that two stores can be compared whatever order they return. A failed read marks the
  // test as failed and goes on with an empty list instead of reading an absent value.
  static std::vector<std::pair<std::string, std::string>> custom_entries(
      stores::UserDataStores& stores) {
    auto rows = stores.custom_dictionary->all_rows();
    EXPECT_TRUE(rows);
    std::vector<std::pair<std::string, std::string>> entries;
    for (const CustomDictionaryRow& row : rows.value_or(std::vector<CustomDictionaryRow>{})) {
      entries.emplace_back(row.roman, row.hanzi);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  std::expected<ImportedCounts, BackupError> import(std::string_view text) {
    return import_backup(*stores_, text);
  }

  // Sums the rows of the three tables that an import fills, read from the database files.
  std::int64_t stored_rows() {
    return query("user_frequency.db", "SELECT COUNT(*) FROM user_frequency") +
           query("user_association.db", "SELECT COUNT(*) FROM user_association") +
           query("custom_dictionary.db", "SELECT COUNT(*) FROM custom_dictionary");
  }
};

TEST_F(BackupTest, ExportThenImportElsewhereRestoresTheData) {
  fill(*stores_);
  auto document = export_backup(*stores_, "linux", "0.1.0", 1714552200);
  ASSERT_TRUE(document) << document.error().describe();
  EXPECT_NE(document->find("\"exportedAt\": \"2024-05-01T08:30:00Z\""), std::string::npos);
  EXPECT_EQ(document->back(), '}');

  // Separate stores in a second directory, so what is found there can have come only from the
  // document.
  lexicon::testing::TempDir other;
  auto restored =
      std::make_shared<stores::UserDataStores>(stores::UserDataStores::in_directory(other.path()));
  restored->open_blocking();
  auto counts = import_backup(*restored, *document);
  ASSERT_TRUE(counts) << counts.error().describe();
  EXPECT_EQ(*counts, (ImportedCounts{2, 2, 1}));
  EXPECT_EQ(custom_entries(*restored), custom_entries(*stores_));
  const auto frequency = restored->frequency->all_rows();
  ASSERT_TRUE(frequency);
  EXPECT_EQ(frequency->size(), 2u);
  for (const auto& row : *frequency) {
    EXPECT_EQ(row.count, row.word == "hello" ? 7 : 3);
  }
  EXPECT_EQ(*restored->association->all_rows(), *stores_->association->all_rows());

  // A second import adds no entries and keeps the counts.
  auto again = import_backup(*restored, *document);
  ASSERT_TRUE(again);
  // The first number counts added custom entries, so it falls to 0; the other two count merged
  // rows and stay 2 and 1. The pair keeps count 4, as merging takes the larger count and does not
  // add up to 8.
  EXPECT_EQ(*again, (ImportedCounts{0, 2, 1}));
  EXPECT_EQ(restored->association->all_rows()->front().count, 4);
}

// Custom entries with origin 1, an empty reading or an empty word are left out; origin 0, null or
// no origin is kept, which leaves three of six. Counts of 0, -5 and -1 are raised to 1, and a
// missing or null tl is stored as empty text. The reading bah4 is stored as bah.
TEST_F(BackupTest, EntriesAreKeptOrLeftOutByTheirValues) {
  auto counts = import(R"({"version": 3,
    "customDictionary": [
      {"roman": "a", "hanzi": "阿", "origin": 1},
      {"roman": "tsia̍h", "hanzi": "食", "origin": 0},
      {"roman": "pn̄g", "hanzi": "飯", "origin": null},
      {"roman": "bah4", "hanzi": "肉"},
      {"roman": "", "hanzi": "空"},
      {"roman": "khang", "hanzi": ""}],
    "userFrequency": [{"word": "食", "count": 0}, {"word": "飯", "tl": null, "count": -5}],
    "userAssociation": [{"prevWord": "食", "prevTl": null, "nextWord": "飯", "count": -1}]})");
  ASSERT_TRUE(counts) << counts.error().describe();
  EXPECT_EQ(*counts, (ImportedCounts{3, 2, 1}));
  EXPECT_EQ(custom_entries(*stores_), (std::vector<std::pair<std::string, std::string>>{
                                          {"bah", "肉"}, {"pn̄g", "飯"}, {"tsia̍h", "食"}}));
  EXPECT_EQ(query("user_frequency.db", "SELECT MIN(count) FROM user_frequency"), 1);
  EXPECT_EQ(query("user_frequency.db", "SELECT COUNT(*) FROM user_frequency WHERE tl = ''"), 2);
  EXPECT_EQ(query("user_association.db", "SELECT count FROM user_association"), 1);
}

// The version decides about conversion: in a version 2 document chia̍h becomes tsia̍h, while the
// same pair in version 3 is stored as it stands.
TEST_F(BackupTest, LegacyPairReadingsAreConvertedToTaiLo) {
  const std::string pairs =
      R"("userAssociation": [{"prevWord": "食", "prevTl": "chia̍h", "nextWord": "飯",
          "nextTl": "pn̄g"}])";
  ASSERT_TRUE(import("{\"version\": 2, " + pairs + "}"));
  EXPECT_EQ(testing::texts(dir_ / "user_association.db", "SELECT prev_tl FROM user_association"),
            std::vector<std::string>{"tsia̍h"});
  // Without this the row from the first import would stay beside the new one, and the query would
  // return two readings.
  exec("user_association.db", "DELETE FROM user_association");
  ASSERT_TRUE(import("{\"version\": 3, " + pairs + "}"));
  EXPECT_EQ(testing::texts(dir_ / "user_association.db", "SELECT prev_tl FROM user_association"),
            std::vector<std::string>{"chia̍h"});
}

// The cases share one set of stores, so a row written by any of them would show in the count that
// follows. A document without a version is refused like one with version 0, although its entries
// are valid.
TEST_F(BackupTest, RefusedDocumentsWriteNothing) {
  struct Case {
    std::string_view text;
    BackupError::Kind kind;
    // Compared when not empty; otherwise just the kind of error is checked.
    std::string_view text_of_error;
  };
  const std::string entries =
      R"("userFrequency": [{"word": "食", "count": 2}], "customDictionary": [{"roman": "a", "hanzi": "阿"}])";
  const std::string unsupported = "{" + entries + "}";
  const std::string version_zero = "{\"version\": 0, " + entries + "}";
  const std::string duplicate = "{\"version\": 3, \"version\": 3, " + entries + "}";
  // The first entry is valid and the second is not. Nothing may be stored from the first, so
  // reading must finish before the merging begins.
  const std::string fraction =
      R"({"version": 3, "userFrequency": [{"word": "a", "count": 2}, {"word": "b", "count": 0.5}]})";
  const Case cases[] = {
      {unsupported, BackupError::Kind::UnsupportedVersion, "unsupported backup version 0"},
      {version_zero, BackupError::Kind::UnsupportedVersion, "unsupported backup version 0"},
      {R"({"version": -3})", BackupError::Kind::UnsupportedVersion,
       "unsupported backup version -3"},
      {duplicate, BackupError::Kind::NotBackup,
       "not a .hoana backup: member \"version\" occurs twice"},
      {fraction, BackupError::Kind::NotBackup, ""},
      {"[]", BackupError::Kind::NotBackup, "not a .hoana backup: the document is not an object"},
      {"{\"version\": 3, \"platform\": \"\xff\"}", BackupError::Kind::NotBackup, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto counts = import(c.text);
    ASSERT_FALSE(counts);
    EXPECT_EQ(counts.error().kind(), c.kind);
    if (!c.text_of_error.empty()) {
      EXPECT_EQ(counts.error().describe(), c.text_of_error);
    }
    EXPECT_EQ(stored_rows(), 0);
  }
  // A supported version with no entries is a valid import of nothing, not an error.
  auto nothing = import(R"({"version": 3})");
  ASSERT_TRUE(nothing);
  EXPECT_EQ(*nothing, (ImportedCounts{0, 0, 0}));
}

// Raw SQL puts in what an import would turn into empty text or a valid row: NULL readings, a NULL
// time and a time that cannot be parsed. The export must write the readings as empty text and must
// not drop the two words over their times.
TEST_F(BackupTest, PairsWithNullReadingsAndWordsWithoutATimeAreExported) {
  exec("user_association.db",
       "INSERT INTO user_association (prev_word, prev_tl, next_word, next_tl, count) "
       "VALUES ('食', NULL, '飯', NULL, 2)");
  exec("user_frequency.db",
       "INSERT INTO user_frequency (word, tl, count, last_used) VALUES ('食', 'tsia̍h', 3, NULL), "
       "('飯', 'pn̄g', 2, 'not a time')");
  auto document = export_backup(*stores_, "", "", 0);
  ASSERT_TRUE(document) << document.error().describe();
  EXPECT_NE(document->find("\"prevTl\": \"\""), std::string::npos);
  EXPECT_NE(document->find("\"word\": \"食\""), std::string::npos);
  EXPECT_NE(document->find("\"word\": \"飯\""), std::string::npos);
}

TEST_F(BackupTest, StoreNotOpenFailsTheExportAndStopsTheImportThere) {
  // The store does not accept version 99 and stays closed once the stores are opened again.
  exec("user_association.db", "PRAGMA user_version = 99");
  open_stores();
  auto document = export_backup(*stores_, "", "", 0);
  ASSERT_FALSE(document);
  EXPECT_EQ(document.error().describe(), "association store not readable");
  auto counts = import(R"({"version": 3, "customDictionary": [{"roman": "a", "hanzi": "阿"}],
      "userFrequency": [{"word": "食"}], "userAssociation": [{"prevWord": "a", "nextWord": "b"}]})");
  // Usage counts and custom entries are merged before the pairs, so both are stored by the time
  // the closed store fails the import. The export, in contrast, returns no partial document.
  ASSERT_FALSE(counts);
  EXPECT_EQ(counts.error().kind(), BackupError::Kind::Store);
  EXPECT_EQ(counts.error().describe(), "user_association.db could not be opened");
  // No rollback across stores: the earlier merges stay.
  EXPECT_EQ(query("user_frequency.db", "SELECT COUNT(*) FROM user_frequency"), 1);
  EXPECT_EQ(query("custom_dictionary.db", "SELECT COUNT(*) FROM custom_dictionary"), 1);
}

}  // namespace
}  // namespace hoana::userdata::backup
