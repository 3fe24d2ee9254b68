// The worker's group commit: the writes waiting together share one transaction, a failing one
// costs only itself, and another process's lock or a full file delays the writes, never the
// worker.
#include "engine/userdata/group_commit.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <utility>

#include "engine/lexicon/tests/test_files.h"
#include "engine/log/log.h"
#include "engine/text/caches.h"
#include "engine/userdata/database.h"
#include "engine/userdata/kept_write.h"
#include "engine/userdata/tests/store_fixture.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata::database {
namespace {

using lexicon::testing::TempDir;
using namespace std::chrono_literals;
using Write = std::move_only_function<sqlite::Result<>(sqlite::Connection&)>;

sqlite::Result<> sequence_schema(sqlite::Connection& connection) {
  return connection.exec("CREATE TABLE IF NOT EXISTS seq (n INTEGER)");
}
constexpr SchemaDescription kSchema{&sequence_schema, 0, true};

Write insert(int n) {
  return [n](sqlite::Connection& writer) {
    return writer.exec("INSERT INTO seq VALUES (" + std::to_string(n) + ")");
  };
}

std::vector<std::string> stored(const std::filesystem::path& file) {
  return testing::texts(file, "SELECT CAST(n AS TEXT) FROM seq ORDER BY rowid");
}

// Holds the worker inside a write until released, so that the writes queued meanwhile wait
// together. Writes run again when their group is retried: this one reports only its first run.
class HeldWorker {
 public:
  explicit HeldWorker(UserDataDatabase& database) {
    std::promise<void> started;
    auto running = started.get_future();
    database.write([started = std::move(started), first = true,
                    released = released_](sqlite::Connection&) mutable -> sqlite::Result<> {
      if (std::exchange(first, false)) started.set_value();
      released.wait();
      return {};
    });
    running.wait();
  }
  void release() { release_.set_value(); }

 private:
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
};

class GroupCommit : public ::testing::Test {
 protected:
  void SetUp() override { database_.open_blocking(); }
  std::filesystem::path file() const { return dir_ / "s.db"; }

  TempDir dir_;
  UserDataDatabase database_{"TestStore", dir_ / "s.db", JournalMode::Wal, kSchema};
};

TEST_F(GroupCommit, WaitingWritesShareOneTransaction) {
  HeldWorker held(database_);
  for (int n = 0; n < 200; ++n) database_.write(insert(n));
  // The last write of the group looks from outside: nothing of the group is committed yet.
  std::int64_t seen_outside = -1;
  database_.write([&](sqlite::Connection&) -> sqlite::Result<> {
    seen_outside = testing::query(file(), "SELECT COUNT(*) FROM seq");
    return {};
  });
  held.release();
  database_.wait_for_queued_writes();
  EXPECT_EQ(seen_outside, 0);
  const auto order = stored(file());
  ASSERT_EQ(order.size(), 200u);
  for (std::size_t n = 0; n < order.size(); ++n) EXPECT_EQ(order[n], std::to_string(n));
}

TEST_F(GroupCommit, AFailingWriteCostsOnlyItself) {
  struct Case {
    const char* name;
    Write failing;
  };
  Case cases[] = {
      {"one statement",
       [](sqlite::Connection& writer) { return writer.exec("INSERT INTO nowhere VALUES (1)"); }},
      // Its own transaction is a savepoint inside the group's: its first row goes with it.
      {"its own transaction",
       [](sqlite::Connection& writer) {
         return sqlite::in_transaction(writer, [&]() -> sqlite::Result<> {
           if (auto added = writer.exec("INSERT INTO seq VALUES (-1)"); !added) return added;
           return writer.exec("INSERT INTO nowhere VALUES (1)");
         });
       }},
      // A failure that ends the whole transaction: the others run again in a new one.
      {"the group's transaction",
       [](sqlite::Connection& writer) -> sqlite::Result<> {
         (void)writer.exec("ROLLBACK");
         return std::unexpected(sqlite::SqliteError{10, "disk I/O error"});
       }},
  };
  int next = 0;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    sqlite::Connection cleaner = testing::connect(file());
    testing::exec(cleaner, "DELETE FROM seq");
    log::ScopedCapture capture;
    HeldWorker held(database_);
    const int first = next;
    database_.write(insert(next++));
    database_.write(insert(next++));
    database_.write(std::move(c.failing));
    database_.write(insert(next++));
    held.release();
    database_.wait_for_queued_writes();
    EXPECT_EQ(stored(file()),
              (std::vector<std::string>{std::to_string(first), std::to_string(first + 1),
                                        std::to_string(first + 2)}));
    EXPECT_EQ(capture.events("storage.write_failed").size(), 1u);
  }
}

// Another process holds the write lock for longer than the writer's busy time-out.
TEST_F(GroupCommit, ALockHeldElsewhereDelaysTheWritesWithoutLosingThem) {
  for (JournalMode journal : {JournalMode::Wal, JournalMode::Delete}) {
    SCOPED_TRACE(journal == JournalMode::Wal ? "wal" : "delete");
    TempDir dir;
    UserDataDatabase database("TestStore", dir / "s.db", journal, kSchema);
    database.open_blocking();
    log::ScopedCapture capture;
    sqlite::Connection other = testing::connect(dir / "s.db");
    testing::exec(other, "BEGIN IMMEDIATE; INSERT INTO seq VALUES (-1)");
    for (int n = 0; n < 100; ++n) database.write(insert(n));
    std::this_thread::sleep_for(1200ms);
    testing::exec(other, "COMMIT");
    database.wait_for_queued_writes();
    EXPECT_EQ(testing::query(dir / "s.db", "SELECT COUNT(*) FROM seq WHERE n >= 0"), 100);
    EXPECT_TRUE(capture.events("storage.write_failed").empty());
  }
}

// A file that cannot grow (the disk is full): the writes fail and are logged, the worker goes
// on, and learning resumes once there is room again.
TEST_F(GroupCommit, AFullFileFailsTheWritesAndLearningResumesWithRoom) {
  using Done = std::expected<void, UserDataDatabaseError>;
  const auto limit_pages = [&](const std::string& limit) {
    ASSERT_TRUE(database_.perform([&](sqlite::Connection& writer) -> Done {
      return from_sqlite(writer.exec("PRAGMA max_page_count = " + limit));
    }));
  };
  const std::string big(3000, 'x');
  const auto insert_big = [&](int n) -> Write {
    return [n, big](sqlite::Connection& writer) {
      return writer.exec("INSERT INTO seq VALUES (" + std::to_string(n) + "), ('" + big + "')");
    };
  };
  limit_pages(std::to_string(testing::query(file(), "PRAGMA page_count")));
  log::ScopedCapture capture;
  {
    HeldWorker held(database_);
    for (int n = 0; n < 50; ++n) database_.write(insert_big(n));
    held.release();
  }
  database_.wait_for_queued_writes();
  // The first may still fit in the free room of a page.
  const auto failed = capture.events("storage.write_failed");
  EXPECT_GE(failed.size(), 49u);
  EXPECT_EQ(failed.size() + testing::query(file(), "SELECT COUNT(*) FROM seq WHERE n < 50"), 50u);
  ASSERT_FALSE(failed.empty());
  EXPECT_NE(failed[0].field("error")->find("full"), std::string::npos);
  limit_pages("1073741823");
  for (int n = 100; n < 150; ++n) database_.write(insert_big(n));
  database_.wait_for_queued_writes();
  EXPECT_EQ(testing::query(file(), "SELECT COUNT(*) FROM seq WHERE n >= 100 AND n < 150"), 50);
  EXPECT_EQ(testing::texts(file(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// The kept answer to "how many rows", which each kept write of one row counts up: whatever a
// group's transaction did before its commit, or lost with a rollback, the answer never shows it,
// and a committed group carries the answer along instead of leaving it to be read again.
TEST_F(GroupCommit, KeptAnswersFollowOnlyWhatTheGroupCommitted) {
  if (!text::caches_on()) GTEST_SKIP() << "keeping answers is what this tests";
  for (JournalMode journal : {JournalMode::Wal, JournalMode::Delete}) {
    SCOPED_TRACE(journal == JournalMode::Wal ? "wal" : "delete");
    TempDir dir;
    const std::filesystem::path file = dir / "s.db";
    UserDataDatabase database("TestStore", file, journal, kSchema);
    database.open_blocking();
    using Kept = KeptReads<std::int64_t>;
    auto kept = std::make_shared<Kept>(8);
    sqlite::Connection reader = testing::connect(file);
    int reads = 0;
    const auto answer = [&] {
      auto count = kept->answer(reader, "rows", [&] {
        ++reads;
        return sqlite::query_integer(reader, "SELECT COUNT(*) FROM seq");
      });
      EXPECT_TRUE(count);
      return count.value_or(-1);
    };
    const auto write_counted = [&](Write work) {
      write_keeping<std::int64_t>(database, std::move(work), kept, [](sqlite::Connection&) {
        return [](Kept::Values& values) {
          if (auto found = values.find("rows"); found != values.end()) ++found->second;
        };
      });
    };
    // Its rows are fine, its commit fails: a deferred reference to no row.
    ASSERT_TRUE(database.perform([](sqlite::Connection& writer) {
      return from_sqlite(writer.exec(
          "PRAGMA foreign_keys = ON; CREATE TABLE parent (id INTEGER PRIMARY KEY); "
          "CREATE TABLE child (p INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED)"));
    }));
    const auto commit_fails = [](int n) -> Write {
      return [n](sqlite::Connection& writer) {
        return writer.exec("INSERT INTO seq VALUES (" + std::to_string(n) +
                           "); INSERT INTO child VALUES (99)");
      };
    };
    EXPECT_EQ(answer(), 0);
    log::ScopedCapture capture;

    std::int64_t before_commit = -1;
    {
      HeldWorker held(database);
      write_counted(insert(1));
      database.write([&](sqlite::Connection&) -> sqlite::Result<> {
        before_commit = answer();
        return {};
      });
      held.release();
    }
    database.wait_for_queued_writes();
    EXPECT_EQ(before_commit, 0);
    EXPECT_EQ(answer(), 1);

    // A later write ends the transaction: the group runs again, its kept write counted once.
    std::int64_t after_rollback = -1;
    {
      HeldWorker held(database);
      write_counted(insert(2));
      database.write([&](sqlite::Connection& writer) -> sqlite::Result<> {
        (void)writer.exec("ROLLBACK");
        after_rollback = answer();
        return std::unexpected(sqlite::SqliteError{10, "disk I/O error"});
      });
      held.release();
    }
    database.wait_for_queued_writes();
    EXPECT_EQ(after_rollback, 1);
    EXPECT_EQ(answer(), 2);

    // The group's commit fails; each write then commits alone, the failing one never.
    {
      HeldWorker held(database);
      write_counted(insert(3));
      write_counted(commit_fails(4));
      held.release();
    }
    database.wait_for_queued_writes();
    EXPECT_EQ(answer(), 3);
    // A group of that write alone is given up.
    write_counted(commit_fails(5));
    database.wait_for_queued_writes();
    EXPECT_EQ(testing::query(file, "SELECT COUNT(*) FROM seq"), 3);
    EXPECT_EQ(answer(), 3);
    EXPECT_EQ(capture.events("storage.write_failed").size(), 3u);
    EXPECT_EQ(reads, 1);
  }
}

TEST_F(GroupCommit, AWriteThatNoTransactionMayHoldRunsAlone) {
  log::ScopedCapture capture;
  HeldWorker held(database_);
  database_.write(insert(1));
  database_.write(
      [](sqlite::Connection& writer) { return writer.exec("PRAGMA wal_checkpoint(PASSIVE)"); },
      UserDataDatabase::WriteMode::Alone);
  database_.write(insert(2));
  held.release();
  database_.wait_for_queued_writes();
  EXPECT_EQ(stored(file()), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(capture.events("storage.write_failed").empty());
}

}  // namespace
}  // namespace hoana::userdata::database
