/*
 * Checks what opening a store does to its file: a new one is created and marked, an unmarked one
 * is copied to snapshot_path before it is changed, and one that is too new, damaged or marked by
 * another program is refused with its bytes unchanged. The tests prepare files over plain
 * connections, call open_blocking, then look at the result through queries, raw bytes, file modes
 * and captured log events. The last test compares the timestamp text with SQLite's own.
 */
#include "engine/userdata/database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "engine/lexicon/tests/test_files.h"
#include "engine/log/log.h"
#include "engine/userdata/schema_probes.h"
#include "engine/userdata/snapshot.h"
#include "engine/userdata/tests/store_fixture.h"
#include "engine/userdata/timestamp.h"

namespace hoana::userdata::database {
namespace {

using lexicon::testing::TempDir;

sqlite::Result<> test_schema(sqlite::Connection& connection) {
  // IF NOT EXISTS lets the same schema run on a foreign file that already has t, keeping its rows.
  auto made = connection.exec("CREATE TABLE IF NOT EXISTS t (x INTEGER)");
  if (!made) return made;
  return connection.exec("PRAGMA user_version = 3");
}

// Both descriptions know versions up to 3, the number test_schema writes, so a file at 4 is too
// new. The last value decides whether opening sets application_id to kTakenOverMark.
constexpr SchemaDescription kTakesOver{&test_schema, 3, true};
constexpr SchemaDescription kKeepsMark{&test_schema, 3, false};

// The id of a process that has ended: a child that exited and was reaped.
pid_t dead_pid() {
  const pid_t child = ::fork();
  // _exit leaves without running the exit handlers or flushing the buffered output that the child
  // inherited from the test process.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The id is free only after waitpid: until then the ended child is a zombie, and its id still
  // counts as an existing process.
  return child;
}

unsigned mode_of(const std::filesystem::path& path) {
  struct stat status {};
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
  // compile in a function that returns one.
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 0777;
}

// A file another program wrote: one table, one row, application_id 0.
void write_foreign_file(const std::filesystem::path& file) {
  sqlite::Connection connection = testing::connect(file);
  testing::exec(connection, "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (42);");
}

TEST(UserDataDatabase, NewFileInMissingDirectoriesIsCreatedAndMarkedWithoutCopy) {
  TempDir dir;
  const auto file = dir / "a/b/store.db";
  UserDataDatabase database("TestStore", file, JournalMode::Wal, kTakesOver);
  log::ScopedCapture capture;
  database.open_blocking();
  ASSERT_TRUE(database.is_ready());
  EXPECT_FALSE(std::filesystem::exists(snapshot_path(file)));
  EXPECT_EQ(testing::query(file, "PRAGMA application_id"), kTakenOverMark);
  EXPECT_EQ(testing::query(file, "PRAGMA user_version"), 3);
  // What the user types is no other account's to read: the new directories, the file and its
  // journal files.
  EXPECT_EQ(mode_of(dir / "a"), 0700u);
  EXPECT_EQ(mode_of(dir / "a/b"), 0700u);
  // The database must still be open here: SQLite removes the -wal and -shm files when the last
  // connection closes cleanly.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    EXPECT_EQ(mode_of(file.string() + suffix), 0600u) << suffix;
  }
  ASSERT_EQ(capture.events("storage.open").size(), 1u);
  EXPECT_EQ(capture.events("storage.open")[0].text(), "storage.open name=TestStore");
}

TEST(UserDataDatabase, ForeignFileIsCopiedOnceBeforeItIsChanged) {
  TempDir dir;
  const auto file = dir / "store.db";
  write_foreign_file(file);
  const std::string before = testing::file_bytes(file);
  // Stale partial copies of this process and of one no longer running are cleared; one of a
  // running process stays, and so does a file that only looks alike.
  const auto partial = [&](std::string_view pid) {
    return std::filesystem::path(snapshot_path(file).string() + "." + std::string(pid) +
                                 ".partial");
  };
  const auto own_partial = partial(std::to_string(::getpid()));
  // Process 1 exists for as long as the system runs, so it stands for another running process;
  // "x1" below is no process id at all.
  const auto other_partial = partial("1");
  const auto dead_partial = partial(std::to_string(dead_pid()));
  const auto unlike = partial("x1");
  for (const auto& path : {own_partial, other_partial, dead_partial, unlike}) {
    testing::write_file(path, "torn");
  }
  {
    // The inner scope closes the store before its file is compared, and later removed and replaced
    // under the same name.
    UserDataDatabase database("TestStore", file, JournalMode::Delete, kTakesOver);
    database.open_blocking();
    ASSERT_TRUE(database.is_ready());
  }
  const auto copy = snapshot_path(file);
  ASSERT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(testing::query(copy, "SELECT x FROM t"), 42);
  // An application_id of 0 in the copy shows that it was taken before the store was marked.
  EXPECT_EQ(testing::query(copy, "PRAGMA application_id"), 0);
  EXPECT_FALSE(std::filesystem::exists(own_partial));
  EXPECT_FALSE(std::filesystem::exists(dead_partial));
  EXPECT_TRUE(std::filesystem::exists(other_partial));
  EXPECT_TRUE(std::filesystem::exists(unlike));
  EXPECT_EQ(mode_of(copy), 0600u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files, as
  // EXPECT_EQ would.
  EXPECT_TRUE(before != testing::file_bytes(file));

  // Marked now: a later open, or a replaced unmarked file, never rewrites the copy.
  const std::string copied = testing::file_bytes(copy);
  std::filesystem::remove(file);
  write_foreign_file(file);
  {
    sqlite::Connection connection = testing::connect(file);
    // The extra row makes this file differ from the first one, so a copy taken again would show up
    // in the byte comparison below.
    testing::exec(connection, "INSERT INTO t VALUES (7)");
  }
  UserDataDatabase again("TestStore", file, JournalMode::Delete, kTakesOver);
  again.open_blocking();
  ASSERT_TRUE(again.is_ready());
  EXPECT_TRUE(testing::file_bytes(copy) == copied);
}

TEST(UserDataDatabase, StoreThatDoesNotTakeOverIsCopiedButNotMarked) {
  TempDir dir;
  const auto file = dir / "store.db";
  write_foreign_file(file);
  UserDataDatabase database("TestStore", file, JournalMode::Wal, kKeepsMark);
  database.open_blocking();
  ASSERT_TRUE(database.is_ready());
  EXPECT_TRUE(std::filesystem::exists(snapshot_path(file)));
  EXPECT_EQ(testing::query(file, "PRAGMA application_id"), 0);
}

TEST(UserDataDatabase, JournalChoiceSetsModeAndSynchronous) {
  struct Case {
    JournalMode journal;
    std::string mode;
    std::int64_t synchronous;
  };
  // Debian's SQLite defaults to FULL (2); DELETE asks for NORMAL (1).
  for (const Case& c : {Case{JournalMode::Wal, "wal", 2}, Case{JournalMode::Delete, "delete", 1}}) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    UserDataDatabase database("TestStore", dir / "store.db", c.journal, kTakesOver);
    database.open_blocking();
    // Runs on the store's own writer because synchronous belongs to a connection and is not stored
    // in the file; a second connection would report its own setting.
    auto seen = database.perform(
        [](sqlite::Connection& writer)
            -> std::expected<std::pair<std::string, std::int64_t>, UserDataDatabaseError> {
          auto statement = writer.prepare("PRAGMA journal_mode");
          if (!statement || !statement->step().value_or(false)) {
            return std::unexpected(UserDataDatabaseError::not_open("journal"));
          }
          auto synchronous = sqlite::query_integer(writer, "PRAGMA synchronous");
          // A failed query becomes -1, which matches neither expected value, so the test fails
          // instead of passing by accident.
          return std::pair{statement->text(0).value_or(""), synchronous.value_or(-1)};
        });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->first, c.mode);
    EXPECT_EQ(seen->second, c.synchronous);
  }
}

// A store file whose pages 3 and 6 changed places, as a stray write of another program could
// leave it: SQLite still opens it and reads its header.
void write_scribbled_file(const std::filesystem::path& file) {
  {
    sqlite::Connection connection = testing::connect(file);
    testing::exec(connection, "CREATE TABLE t (x INTEGER PRIMARY KEY, y TEXT)");
    testing::exec(connection,
                  "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
                  "INSERT INTO t SELECT i, printf('word%d word%d word%d', i, i, i) FROM n");
    // The version and the mark are those of a store in good order, so neither check can refuse
    // this file and only the damage is left to be found.
    testing::exec(connection, "PRAGMA user_version = 3");
    testing::exec(connection, "PRAGMA application_id = " + std::to_string(kTakenOverMark));
  }
  std::string bytes = testing::file_bytes(file);
  const std::size_t page = 4096;
  ASSERT_GE(bytes.size(), 6 * page);
  // Pages count from 1, so page 3 starts at 2 * 4096 = 8192 and page 6 at 5 * 4096 = 20480. Page
  // 1, which holds the header, stays as it was.
  std::swap_ranges(bytes.begin() + 2 * page, bytes.begin() + 3 * page, bytes.begin() + 5 * page);
  testing::write_file(file, bytes);
}

void write_too_new_file(const std::filesystem::path& file) {
  sqlite::Connection connection = testing::connect(file);
  testing::exec(connection, "CREATE TABLE t (x INTEGER); PRAGMA user_version = 4;");
}

TEST(UserDataDatabase, NewerDamagedOrForeignFileIsRefusedAndLeftUntouched) {
  struct Case {
    std::string name;
    // A plain function pointer takes both the named writers and the lambda below, which converts
    // to one because it captures nothing.
    void (*write)(const std::filesystem::path&);
    std::string error;  // how it begins after the path
  };
  const Case cases[] = {
      {"too new", write_too_new_file, ": user_version 4 is newer than this build knows"},
      {"scribbled", write_scribbled_file,
       ": the file is damaged (*** in database main ***\nOn tree page 2 cell 2: Rowid "},
      {"another program's",
       [](const std::filesystem::path& file) {
         write_foreign_file(file);
         sqlite::Connection connection = testing::connect(file);
         testing::exec(connection, "PRAGMA application_id = 1179866195");
       },
       ": application_id 1179866195 marks the file of another program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir / "store.db";
    c.write(file);
    const std::string before = testing::file_bytes(file);
    log::ScopedCapture capture;
    {
      UserDataDatabase database("TestStore", file, JournalMode::Wal, kTakesOver);
      database.open_blocking();
      EXPECT_FALSE(database.is_ready());
    }
    // Compared after the store is closed, so changes made while closing would be noticed too.
    EXPECT_TRUE(testing::file_bytes(file) == before);
    EXPECT_FALSE(std::filesystem::exists(snapshot_path(file)));
    const auto failed = capture.events("storage.open_failed");
    ASSERT_EQ(failed.size(), 1u);
    // Just the beginning is compared, since the damage report goes on with details after "Rowid ".
    EXPECT_TRUE(failed[0].field("error")->starts_with(file.string() + c.error))
        << *failed[0].field("error");
  }

  // The version this build knows opens normally.
  TempDir dir;
  write_too_new_file(dir / "store.db");
  {
    sqlite::Connection connection = testing::connect(dir / "store.db");
    // Lowering the version from 4 to 3 is the one change to the file refused above, so the version
    // alone was the reason for the refusal.
    testing::exec(connection, "PRAGMA user_version = 3");
  }
  UserDataDatabase current("TestStore", dir / "store.db", JournalMode::Wal, kTakesOver);
  current.open_blocking();
  EXPECT_TRUE(current.is_ready());
}

TEST(UserDataDatabase, FileNameAndErrorTexts) {
  // These paths are never opened: the name and the error texts need no file.
  UserDataDatabase database("TestStore", "/a/b/user_frequency.db", JournalMode::Wal, kTakesOver);
  EXPECT_EQ(database.file_name(), "user_frequency.db");
  EXPECT_EQ(UserDataDatabaseError::not_open(database.file_name()).describe(),
            "user_frequency.db could not be opened");
  EXPECT_EQ(UserDataDatabaseError::inside_worker("S").describe(),
            "S: perform called from inside the store's own worker");
  EXPECT_EQ(UserDataDatabaseError::worker_gone("S").describe(),
            "S: the store's worker is no longer running");
  UserDataDatabase root("TestStore", "/", JournalMode::Wal, kTakesOver);
  // The root path has no last component, so the whole path serves as the name.
  EXPECT_EQ(root.file_name(), "/");
}

TEST(UserDataDatabase, SecondOpenQueuesNothingAndFailedOpenStaysFailed) {
  TempDir dir;
  const auto file = dir / "store.db";
  testing::write_file(file, "not a database, just text that is long enough to have a header");
  log::ScopedCapture capture;
  UserDataDatabase database("TestStore", file, JournalMode::Wal, kTakesOver);
  database.open_blocking();
  database.open_blocking();
  EXPECT_FALSE(database.is_ready());
  // Two calls, one event: the second open does not try the file again, and the store stays not
  // ready.
  EXPECT_EQ(capture.events("storage.open_failed").size(), 1u);
  // Does nothing on a store that is not ready.
  database.wait_long_for_locks(true);
}

TEST(Timestamp, FormatsLikeCurrentTimestamp) {
  struct Case {
    std::uint64_t seconds;
    std::string text;
  };
  // The second value falls on the leap day of 2000, a century year that has one because it is
  // divisible by 400.
  for (const Case& c : {Case{0, "1970-01-01 00:00:00"}, Case{951782400, "2000-02-29 00:00:00"},
                        Case{1700000000, "2023-11-14 22:13:20"}}) {
    EXPECT_EQ(timestamp::utc_timestamp(c.seconds), c.text);
  }
  TempDir dir;
  sqlite::Connection connection = testing::connect(dir / "t.db");
  auto statement = connection.prepare("SELECT CURRENT_TIMESTAMP");
  ASSERT_TRUE(statement && statement->step().value_or(false));
  const std::string sqlite_now = statement->text(0).value_or("");
  const std::string ours = timestamp::utc_timestamp_now();
  EXPECT_EQ(ours.size(), 19u);
  // SQLite's time is read first, so it may not be later than ours. The first 16 characters reach
  // to the minute, and with fixed-width fields text order is time order; "less or equal" allows
  // the minute to change between the two reads.
  EXPECT_LE(sqlite_now.substr(0, 16), ours.substr(0, 16));
}

}  // namespace
}  // namespace hoana::userdata::database
