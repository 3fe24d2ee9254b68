// Files the stores cannot write: protected from an unprivileged user, or a disk that is full.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/lexicon/tests/test_files.h"
#include "engine/log/log.h"
#include "engine/userdata/association.h"
#include "engine/userdata/frequency.h"
#include "engine/userdata/snapshot.h"
#include "engine/userdata/stores.h"
#include "engine/userdata/tests/store_fixture.h"

namespace hoana::userdata {
namespace {

using lexicon::testing::TempDir;

// Serves as both user and group id: the child switches to it, and it is made owner of what the
// child may write.
constexpr uid_t kNobody = 65534;

// Root ignores mode bits, so the child gives up root before it opens anything.
void become_unprivileged() {
  // A user other than root is already bound by the mode bits and has nothing to give up.
  if (::getuid() != 0) return;
  // The user id has to change last: once root is given up, the process may no longer change its
  // groups.
  ASSERT_EQ(::setgroups(0, nullptr), 0);
  ASSERT_EQ(::setgid(kNobody), 0);
  ASSERT_EQ(::setuid(kNobody), 0);
}

// Runs in a child: the frequency file it is given must stay closed, the other three open.
TEST(ChildProcess, OpensStoresUnprivileged) {
  // The parent test starts this one by name and passes the paths in the environment. In an
  // ordinary run the variables are not set, and the test skips itself.
  const char* frequency = std::getenv("HOANA_CHILD_FREQUENCY");
  const char* directory = std::getenv("HOANA_CHILD_DIR");
  if (!frequency || !directory) GTEST_SKIP() << "runs only as a child of the tests below";
  become_unprivileged();
  // The four paths point into the writable directory; then the frequency path alone is turned to
  // the guarded file.
  paths::UserDataPaths paths = paths::UserDataPaths::in_directory(directory);
  paths.frequency = frequency;
  // Has to exist before the stores open, or the event of the failed open would be missed.
  log::ScopedCapture capture;
  stores::UserDataStores set = stores::UserDataStores::at(paths, database::JournalMode::Wal);
  set.open_blocking();
  EXPECT_FALSE(set.frequency->is_ready());
  EXPECT_TRUE(set.association->is_ready());
  EXPECT_TRUE(set.custom_dictionary->is_ready());
  EXPECT_TRUE(set.learned_phrases->is_ready());
  EXPECT_EQ(capture.events("storage.open_failed").size(), 1u);
  // A write to the closed store must not hold up the drain or the other stores. No Han text is
  // given, so the learned phrases get no write here.
  set.record_usage("X", "a");
  set.association->record({{"A", "", "B", ""}});
  EXPECT_TRUE(set.drain(std::chrono::seconds(10)));
  EXPECT_EQ(set.association->all_rows()->size(), 1u);
}

// A frequency file of another program: one table, one row, not taken over.
void write_foreign_frequency(const std::filesystem::path& file) {
  // The table has no tl column. The connection closes on return, before the caller takes the
  // file's bytes for comparison.
  sqlite::Connection connection = testing::connect(file);
  testing::exec(connection,
                "CREATE TABLE user_frequency (id INTEGER PRIMARY KEY, word TEXT, count INTEGER, "
                "last_used TIMESTAMP, created_at TIMESTAMP);"
                "INSERT INTO user_frequency VALUES (1, 'X', 3, NULL, NULL);");
}

// In one case the file is read-only and its directory open; in the other the file is writable but
// its directory is not. The second matters because SQLite creates its journal or WAL files beside
// the database. Both must leave the file's bytes and the directory's contents as they were.
TEST(BadInput, WriteProtectedFileOrDirectoryStaysClosedAndUntouched) {
  struct Case {
    std::string name;
    bool protect_directory;
  };
  for (const Case& c : {Case{"file", false}, Case{"directory", true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto writable = dir / "writable";
    const auto guarded = dir / "guarded";
    std::filesystem::create_directories(writable);
    std::filesystem::create_directories(guarded);
    const auto frequency = guarded / "user_frequency.db";
    write_foreign_frequency(frequency);
    const std::string before = testing::file_bytes(frequency);
    ::chmod(dir.path().c_str(), 0755);
    // As root, the directory is handed to the user the child will become. Otherwise the child runs
    // as the same user and already owns it.
    if (::getuid() == 0) {
      ASSERT_EQ(::chown(writable.c_str(), kNobody, kNobody), 0);
    }
    if (c.protect_directory) {
      // The file is the child's own to write; only its directory is closed.
      if (::getuid() == 0) {
        ASSERT_EQ(::chown(frequency.c_str(), kNobody, kNobody), 0);
      }
      ::chmod(guarded.c_str(), 0555);
    } else {
      ::chmod(frequency.c_str(), 0444);
      ::chmod(guarded.c_str(), 0777);
    }
    // A child process is needed because giving up root cannot be undone in this one. The names
    // must match those the child reads: without them it skips itself, and a skipped test also
    // exits with 0.
    const int status = testing::run_child(
        "ChildProcess.OpensStoresUnprivileged",
        {"HOANA_CHILD_FREQUENCY=" + frequency.string(), "HOANA_CHILD_DIR=" + writable.string()});
    EXPECT_EQ(status, 0);
    ::chmod(guarded.c_str(), 0755);
    // A plain truth check, so a mismatch does not print two whole database files.
    EXPECT_TRUE(testing::file_bytes(frequency) == before);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(guarded)) {
      left.push_back(entry.path().filename().string());
    }
    // No journal, WAL or copy may be left beside the database.
    EXPECT_EQ(left, std::vector<std::string>{"user_frequency.db"});
  }
}

TEST(BadInput, FullDatabaseRollsTheJobBack) {
  TempDir dir;
  frequency::UserFrequencyStore store(dir / "user_frequency.db", database::JournalMode::Wal);
  store.database().open_blocking();
  store.record("kept", "a");
  using Done = std::expected<void, database::UserDataDatabaseError>;
  // Caps the database at its present number of pages, so it cannot grow. The limit belongs to a
  // connection, not to the file, so it is set in a job on the store's own writer.
  ASSERT_TRUE(store.database().perform([](sqlite::Connection& writer) -> Done {
    auto pages = sqlite::query_integer(writer, "PRAGMA page_count");
    if (!pages) return database::from_sqlite(sqlite::Result<>(std::unexpected(pages.error())));
    return database::from_sqlite(writer.exec("PRAGMA max_page_count = " + std::to_string(*pages)));
  }));
  std::vector<frequency::FrequencyEntry> entries;
  // Far more rows than the existing pages hold, so the import fails partway and its job must take
  // back what it had inserted.
  for (int n = 0; n < 5000; ++n) entries.push_back({"word" + std::to_string(n), "tl", n});
  log::ScopedCapture capture;
  auto imported = store.import_merge(entries);
  ASSERT_FALSE(imported);
  EXPECT_EQ(imported.error().describe(), "database or disk is full");
  EXPECT_EQ(capture.events("storage.perform_failed").size(), 1u);
  // Too long for the space left in the existing pages. A recorded use has no result to return, so
  // its failure shows only as a log event.
  std::string long_word(20000, 'x');
  store.record(long_word, "");
  // The queued write has had its turn when this returns, as the check of its event below relies
  // on. The row recorded before the cap is the one left.
  auto rows = store.all_rows();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].word, "kept");
  ASSERT_EQ(capture.events("storage.write_failed").size(), 1u);
  EXPECT_EQ(*capture.events("storage.write_failed")[0].field("error"), "database or disk is full");
}

TEST(BadInput, FullFileSystemKeepsEveryJobWholeWhereTmpfsMounts) {
  TempDir dir;
  const auto mount_point = dir / "small";
  std::filesystem::create_directories(mount_point);
  const std::string mount =
      "mount -t tmpfs -o size=1m tmpfs " + mount_point.string() + " 2>/dev/null";
  // Mounting usually needs root, so the test is skipped where the command fails.
  if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  {
    // With the Delete journal the rollback journal lies on the same small file system and competes
    // for its space. The enclosing block destroys the store before the unmount.
    association::UserAssociationStore store(mount_point / "user_association.db",
                                            database::JournalMode::Delete);
    store.database().open_blocking();
    ASSERT_TRUE(store.is_ready());
    log::ScopedCapture capture;
    bool filled = false;
    // A batch holds 100 rows of over 800 bytes, about 80 kB, so 1 MiB is full after at most 13
    // batches and 200 is just a bound. The batch number in the first word makes the rows new, so
    // none merges into an earlier one.
    for (int batch = 0; batch < 200 && !filled; ++batch) {
      std::vector<association::AssociationRow> rows;
      for (int n = 0; n < 100; ++n) {
        rows.push_back({"B" + std::to_string(batch), std::string(400, 'p'), std::to_string(n),
                        std::string(400, 'n'), 1});
      }
      filled = !store.import_merge(rows);
    }
    EXPECT_TRUE(filled);
    auto whole = store.all_rows();
    ASSERT_TRUE(whole);
    // A batch is one job: a remainder would mean that part of the failed batch stayed.
    EXPECT_EQ(whole->size() % 100, 0u);
    EXPECT_EQ(testing::texts(mount_point / "user_association.db", "PRAGMA integrity_check"),
              std::vector<std::string>{"ok"});
  }
  // The lazy unmount detaches the directory even if something still holds it open.
  std::system(("umount -l " + mount_point.string()).c_str());
}

}  // namespace
}  // namespace hoana::userdata
