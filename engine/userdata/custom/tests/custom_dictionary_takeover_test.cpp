/*
 * Exercises the takeover of dictionary files whose layout, search keys or markers differ from what
 * the store expects. The tests mostly follow one path: SQL run through a side connection prepares
 * the file, a store opens it and finishes the takeover, and plain queries check what is left on
 * disk. The key text 'old' is the tracer, since key derivation does not produce it: its count
 * tells whether an entry was rekeyed. Two values in the file decide whether rekeying is due,
 * user_version and the mark in application_id. Further tests supply key functions that return
 * nothing, and copy the files in the middle of the rekeying.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/phonetics/custom_search.h"
#include "engine/userdata/custom/custom_dictionary_store.h"
#include "engine/userdata/custom/tests/custom_dictionary_store_fixture.h"
#include "engine/userdata/schema_probes.h"
#include "engine/userdata/snapshot.h"

namespace hoana::userdata::custom_dictionary {
namespace {

using testing::StoreTest;

// Entry A is the user's own (origin 0) with a reading in tone numbers, and B is a learned row
// (origin 1, learn_count 3). A must survive with new keys and a converted reading, while B must
// vanish together with its key 'ka'.
constexpr std::string_view kOldLayout = R"sql(
CREATE TABLE custom_dictionary (id TEXT PRIMARY KEY, roman TEXT NOT NULL, hanzi TEXT NOT NULL,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  origin INTEGER NOT NULL DEFAULT 0, learn_count INTEGER NOT NULL DEFAULT 0);
CREATE INDEX idx_custom_roman ON custom_dictionary(roman);
CREATE INDEX idx_custom_learned_pair ON custom_dictionary(origin, roman, hanzi);
CREATE TABLE custom_search_key (entry_id TEXT NOT NULL, family TEXT NOT NULL, form TEXT NOT NULL,
  key TEXT NOT NULL);
CREATE INDEX idx_csk_lookup ON custom_search_key(family, form, key);
CREATE INDEX idx_csk_entry ON custom_search_key(entry_id);
INSERT INTO custom_dictionary (id, roman, hanzi, origin, learn_count)
  VALUES ('A', 'tai5-gi2', '台語', 0, 0), ('B', 'ka1', '家', 1, 3);
INSERT INTO custom_search_key VALUES ('A', 'tl', 'notone', 'old'), ('B', 'tl', 'notone', 'ka');
PRAGMA user_version = 3;
)sql";

// A file as another build left it: current layout, keys that this build would not derive.
constexpr std::string_view kForeignFile = R"sql(
CREATE TABLE custom_dictionary (id TEXT PRIMARY KEY, roman TEXT NOT NULL, hanzi TEXT NOT NULL,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP);
CREATE TABLE custom_search_key (entry_id TEXT NOT NULL, family TEXT NOT NULL, form TEXT NOT NULL,
  key TEXT NOT NULL);
INSERT INTO custom_dictionary (id, roman, hanzi) VALUES ('A', 'tâi-gí', '台語'), ('B', 'gí', '語');
INSERT INTO custom_search_key VALUES ('A', 'tl', 'notone', 'old'), ('B', 'tl', 'notone', 'old');
)sql";

// Adds ways to plant a prepared file and to read back the two signs of a takeover, the remaining
// old keys and the mark.
class TakeoverTest : public StoreTest {
 protected:
  // The default of -1 leaves user_version as the SQL set it, so kOldLayout keeps its own 3 and
  // kForeignFile stays at SQLite's initial 0. A failed assertion here ends only this helper, not
  // the test that called it.
  void write_file(std::string_view sql, std::int64_t version = -1) {
    sqlite::Connection connection = side();
    ASSERT_TRUE(connection.exec(sql));
    if (version >= 0) {
      ASSERT_TRUE(connection.exec("PRAGMA user_version = " + std::to_string(version)));
    }
  }
  std::int64_t old_keys() const {
    return query("SELECT COUNT(*) FROM custom_search_key WHERE key = 'old'");
  }
  bool marked() const { return query("PRAGMA application_id") == database::kTakenOverMark; }
};

// Takes kOldLayout through the whole takeover, then opens the result again to show that the work
// is not repeated.
TEST_F(TakeoverTest, AnOldLayoutLosesItsLearnedRowsAndIsRekeyedAndNormalised) {
  write_file(kOldLayout);
  log::ScopedCapture capture;
  auto store = open_store();
  store->finish_takeover();

  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_dictionary"), 1);
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_search_key WHERE entry_id = 'B'"), 0);
  EXPECT_EQ(query("SELECT COUNT(*) FROM pragma_table_info('custom_dictionary') "
                  "WHERE name IN ('origin', 'learn_count')"),
            0);
  EXPECT_EQ(query("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_custom_learned_pair'"), 0);
  EXPECT_EQ(
      query("SELECT COUNT(*) FROM pragma_index_info('idx_csk_lookup') WHERE name = 'entry_id'"), 1);
  EXPECT_EQ(old_keys(), 0);
  EXPECT_EQ(query("PRAGMA user_version"), 4);
  EXPECT_TRUE(marked());
  // The toneless key 'taigi' finds the entry only if its keys were derived anew, as the planted
  // file held just 'old' for A. The reading comes back with tone marks instead of the stored
  // 'tai5-gi2'.
  auto found = store->keystroke_rows({"tl", "notone", "taigi"}, 20);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].roman, "tâi-gí");
  // The count is 1 because B was already gone when the readings were converted, leaving A alone.
  ASSERT_EQ(capture.events("custom_dictionary.normalized_romans").size(), 1u);
  EXPECT_EQ(*capture.events("custom_dictionary.normalized_romans")[0].field("count"), "1");

  // The copy made before the takeover keeps both rows of the old layout.
  auto copy = sqlite::Connection::open(database::snapshot_path(file()), sqlite::OpenMode::ReadOnly);
  ASSERT_TRUE(copy);
  EXPECT_EQ(sqlite::query_integer(*copy, "SELECT COUNT(*) FROM custom_dictionary").value(), 2);

  // A later open finds nothing to do: a key written meanwhile stays, nothing is logged.
  store.reset();
  // This file is now marked and at version 4, so the planted key is out of reach of a rekeying.
  // Had the second open rekeyed, the count below would be 0 instead of 1.
  ASSERT_TRUE(side().exec("INSERT INTO custom_search_key VALUES ('A', 'tl', 'notone', 'old')"));
  log::ScopedCapture again;
  store = open_store();
  store->finish_takeover();
  EXPECT_TRUE(again.records().empty() ||
              again.events("custom_dictionary.normalized_romans").empty());
  EXPECT_TRUE(again.events("custom_dictionary.rederive_failed").empty());
  EXPECT_EQ(old_keys(), 1);
}

// Either sign is enough to cause rekeying: a missing mark or a version below 4. Only a file that
// is marked and at least at version 4 keeps its keys.
TEST_F(TakeoverTest, RekeysWhenUnmarkedOrBelowVersionFour) {
  struct Case {
    std::int64_t version;
    bool mark;
    bool rekeyed;
    std::int64_t version_after;
  };
  // Version 3 is rekeyed despite its mark, and version 7 for want of one. The version is raised to
  // 4 but not lowered, so 7 stays 7. The last case, marked at 4, is left as it is.
  const Case cases[] = {
      {0, false, true, 4}, {3, true, true, 4}, {7, false, true, 7}, {4, true, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    std::filesystem::remove_all(dir_.path());
    std::filesystem::create_directories(dir_.path());
    write_file(kForeignFile, c.version);
    if (c.mark) {
      ASSERT_TRUE(
          side().exec("PRAGMA application_id = " + std::to_string(database::kTakenOverMark)));
    }
    auto store = open_store();
    store->finish_takeover();
    // The planted file has one 'old' key for A and one for B, so an untouched file still counts 2.
    EXPECT_EQ(old_keys(), c.rekeyed ? 0 : 2);
    EXPECT_EQ(query("PRAGMA user_version"), c.version_after);
    EXPECT_TRUE(marked());
  }
}

// Rekeying compares before it writes: entries whose stored keys already match keep their rows.
// Rowids serve as the evidence, since a deleted and reinserted key would get a new one.
TEST_F(TakeoverTest, KeysThisBuildWouldDeriveStayWhereTheyAre) {
  {
    auto store = open_store();
    ASSERT_TRUE(store->import_until_full(testing::numbered_rows(20)));
  }
  const std::int64_t keys = query("SELECT COUNT(*) FROM custom_search_key");
  // SQLite numbers a new row one above the largest rowid in use. As long as the row holding this
  // maximum stays, keys written later are recognised by a rowid greater than it.
  const std::int64_t last = query("SELECT max(rowid) FROM custom_search_key");
  // Clearing the mark and going back to version 3 makes the takeover due again, although the keys
  // themselves are still right.
  ASSERT_TRUE(side().exec("PRAGMA application_id = 0; PRAGMA user_version = 3"));
  // One entry with keys of another build, which the takeover replaces.
  ASSERT_TRUE(side().exec("UPDATE custom_search_key SET key = 'old' WHERE rowid = 1"));
  auto store = open_store();
  store->finish_takeover();
  EXPECT_TRUE(marked());
  EXPECT_EQ(old_keys(), 0);
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_search_key"), keys);
  // Only that entry's keys were written again; the others kept their rows.
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_search_key WHERE rowid > " + std::to_string(last)),
            query("SELECT COUNT(*) FROM custom_search_key WHERE entry_id = (SELECT entry_id FROM "
                  "custom_search_key ORDER BY rowid DESC LIMIT 1)"));
  EXPECT_EQ(query("SELECT COUNT(DISTINCT entry_id) FROM custom_search_key WHERE rowid > " +
                  std::to_string(last)),
            1);
}

// With no entries there is nothing to derive, but the mark and version must still be set, or later
// opens would find the takeover due again.
TEST_F(TakeoverTest, AnEmptyFileBecomesMarkedWithoutKeys) {
  auto store = open_store();
  store->finish_takeover();
  EXPECT_TRUE(marked());
  EXPECT_GE(query("PRAGMA user_version"), 4);
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_search_key"), 0);
}

// An entry for which derivation yields nothing keeps what it had, because stale keys still let it
// be found and an empty set would not. It does not hold up the others: A is rekeyed and the file
// is marked.
TEST_F(TakeoverTest, AReadingWithoutKeysKeepsItsOldKeys) {
  write_file(kForeignFile);
  auto store = std::make_unique<CustomDictionaryStore>(
      file(), database::JournalMode::Wal,
      std::make_shared<const SearchKeyFunction>([](std::string_view reading) {
        // Only B's reading 'gí' gets an empty result; A's 'tâi-gí' goes through the real
        // derivation.
        return reading == "gí" ? std::vector<CustomSearchKey>{}
                               : phonetics::custom_search::derive_custom_search_keys(reading);
      }),
      30000);
  store->open_blocking();
  // The step is called directly rather than through finish_takeover, so that its own result can be
  // asserted.
  ASSERT_TRUE(store->rederive_search_keys_if_needed());
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_search_key WHERE entry_id = 'B' AND key = 'old'"),
            1);
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_search_key WHERE entry_id = 'A' AND key = 'old'"),
            0);
  EXPECT_TRUE(marked());
}

// The rows are added beside a store that has already finished its takeover, so the file is marked
// and only the conversion of readings remains to be done.
TEST_F(TakeoverTest, NormalisesReadingsInBatchesAndRefusesOneWithoutKeys) {
  auto store = open_store();
  store->finish_takeover();
  {
    sqlite::Connection connection = side();
    // One transaction around the 1200 inserts spares a commit for each row. The rows get no search
    // keys, which the check for entries without keys relies on later.
    ASSERT_TRUE(connection.exec("BEGIN"));
    for (int i = 0; i < 1200; ++i) {
      ASSERT_TRUE(connection.exec("INSERT INTO custom_dictionary (id, roman, hanzi) VALUES ('" +
                                  std::to_string(i) + "', 'tai5-gi2', '字" + std::to_string(i) +
                                  "')"));
    }
    ASSERT_TRUE(connection.exec("COMMIT"));
  }
  {
    // Whose converted form has no key: nothing is rewritten, and the failure is only logged.
    auto refusing = std::make_unique<CustomDictionaryStore>(
        file(), database::JournalMode::Wal,
        std::make_shared<const SearchKeyFunction>(
            [](std::string_view) { return std::vector<CustomSearchKey>{}; }),
        30000);
    refusing->open_blocking();
    log::ScopedCapture capture;
    refusing->finish_takeover();
    auto failed = capture.events("custom_dictionary.normalize_failed");
    ASSERT_EQ(failed.size(), 1u);
    // The message names the converted reading 'tâi-gí', not the stored 'tai5-gi2', as the keys are
    // asked for after conversion.
    EXPECT_EQ(*failed[0].field("error"), "could not derive search keys for tâi-gí");
    EXPECT_EQ(query("SELECT COUNT(*) FROM custom_dictionary WHERE roman = 'tai5-gi2'"), 1200);
  }
  // A fresh capture leaves out the failure logged above. The store with working keys then converts
  // the same 1200 rows and reports them in a single record with the total.
  log::ScopedCapture capture;
  ASSERT_TRUE(store->normalize_stored_romans_if_needed());
  ASSERT_EQ(capture.events("custom_dictionary.normalized_romans").size(), 1u);
  EXPECT_EQ(*capture.events("custom_dictionary.normalized_romans")[0].field("count"), "1200");
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_dictionary WHERE roman = 'tâi-gí'"), 1200);
  EXPECT_EQ(entries_without_keys(), 0);
  // All 1200 entries share the key, so the limit of 5 decides how many come back.
  EXPECT_EQ(store->keystroke_rows({"tl", "notone", "taigi"}, 5).size(), 5u);
}

// State handed to the update hook through its void pointer. The flag keeps the first copy from
// being repeated on later row changes.
struct CopyOnFirstChange {
  std::filesystem::path file;
  std::filesystem::path copy;
  bool done = false;
};

// SQLite calls this on the writer's thread for a row change, while the transaction is still open.
// It must not use the connection that called it, so it works on files alone. The journal or WAL
// goes along with the database, since SQLite may need it to recover a consistent state.
void copy_files(void* context, int, const char*, const char* table, sqlite3_int64) {
  auto* state = static_cast<CopyOnFirstChange*>(context);
  if (state->done || std::string_view(table) != "custom_search_key") return;
  state->done = true;
  for (std::string_view side_file : {"", "-wal", "-journal"}) {
    const std::filesystem::path from = state->file.string() + std::string(side_file);
    if (std::filesystem::exists(from)) {
      std::filesystem::copy_file(from, state->copy.string() + std::string(side_file));
    }
  }
}

// One directory per journal mode: a store's detached worker may still be closing its files
// after the store is gone, so a directory is never reused within a test.
class TakeoverCopyTest : public TakeoverTest,
                         public ::testing::WithParamInterface<database::JournalMode> {};

// Stands for a process that dies halfway: whatever is on disk at the first key change must open as
// the complete old state, with the takeover still due.
TEST_P(TakeoverCopyTest, ACopyTakenDuringTheRekeyingHoldsTheOldKeysUnmarked) {
  {
    const database::JournalMode journal = GetParam();
    write_file(kForeignFile, 3);
    auto store = open_store(30000, journal);
    CopyOnFirstChange state{file(), dir_ / "copy.db"};
    auto hooked = store->database().perform(
        [&](sqlite::Connection& writer) -> std::expected<void, CustomDictionaryError> {
          // An update hook belongs to one connection, so it is set inside a job that receives the
          // writer itself. A hook on a side connection would not see the store's changes.
          sqlite3_update_hook(writer.raw(), copy_files, &state);
          return {};
        });
    ASSERT_TRUE(hooked);
    ASSERT_TRUE(store->rederive_search_keys_if_needed());
    (void)store->database().perform(
        [](sqlite::Connection& writer) -> std::expected<void, CustomDictionaryError> {
          // The hook points at the local state, which is destroyed before the store is, so it is
          // taken off here.
          sqlite3_update_hook(writer.raw(), nullptr, nullptr);
          return {};
        });
    // Without a copy the open below would create an empty database, so the test stops here if the
    // hook did not fire.
    ASSERT_TRUE(state.done);
    EXPECT_EQ(old_keys(), 0);

    // Opened for writing because recovery from a copied journal or WAL may have to change files.
    auto copy = sqlite::Connection::open(state.copy, sqlite::OpenMode::ReadWriteCreate);
    ASSERT_TRUE(copy);
    auto check = copy->prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check && check->step().value_or(false));
    EXPECT_EQ(check->text(0).value_or(""), "ok");
    EXPECT_EQ(
        sqlite::query_integer(*copy, "SELECT COUNT(*) FROM custom_search_key WHERE key = 'old'")
            .value(),
        2);
    // Version 3 and the missing mark show that both are not written ahead of the new keys; a store
    // opening this copy would find the rekeying due.
    EXPECT_EQ(sqlite::query_integer(*copy, "PRAGMA user_version").value(), 3);
    EXPECT_NE(sqlite::query_integer(*copy, "PRAGMA application_id").value(),
              database::kTakenOverMark);
  }
}

INSTANTIATE_TEST_SUITE_P(JournalModes, TakeoverCopyTest,
                         ::testing::Values(database::JournalMode::Wal,
                                           database::JournalMode::Delete),
                         [](const ::testing::TestParamInfo<database::JournalMode>& mode) {
                           return mode.param == database::JournalMode::Wal ? "Wal" : "Delete";
                         });

}  // namespace
}  // namespace hoana::userdata::custom_dictionary
