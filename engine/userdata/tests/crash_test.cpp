// A process killed in the middle of its writes, a second process writing the same file, and
// files copied while a job holds a transaction: what is on disk is always whole jobs.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <random>
#include <thread>

#include "engine/lexicon/tests/test_files.h"
#include "engine/log/log.h"
#include "engine/userdata/association.h"
#include "engine/userdata/frequency.h"
#include "engine/userdata/tests/store_fixture.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata {
namespace {

using lexicon::testing::TempDir;
using namespace std::chrono_literals;

constexpr int kPairsPerJob = 5;
constexpr int kRowsPerImport = 20000;
// Large enough that no pruning runs while the children write.
constexpr capacity::CapacityLimits kUnbounded{"user_association", 100'000'000, 5000, 100};
constexpr capacity::CapacityLimits kUnboundedFrequency{"user_frequency", 100'000'000, 2000, 100};

void mark_started(const char* marker) { testing::write_file(marker, "started"); }

// Child: records jobs of five pairs until it is killed.
TEST(ChildProcess, StreamsPairJobs) {
  const char* file = std::getenv("HOANA_CHILD_FILE");
  const char* marker = std::getenv("HOANA_CHILD_MARKER");
  if (!file || !marker) GTEST_SKIP() << "runs only as a child of the tests below";
  association::UserAssociationStore store(file, database::JournalMode::Wal, kUnbounded);
  store.database().open_blocking();
  ASSERT_TRUE(store.is_ready());
  for (int job = 0;; ++job) {
    std::vector<association::AssociationPair> pairs;
    for (int k = 0; k < kPairsPerJob; ++k) {
      pairs.push_back({"P" + std::to_string(job), "", "N" + std::to_string(k), ""});
    }
    store.record(pairs);
    if (job % 64 == 63) {
      store.database().wait_for_queued_writes();
      if (job == 63) mark_started(marker);
    }
  }
}

// Child: imports batches of rows until it is killed. With HOANA_CHILD_PAUSE it rests that many
// milliseconds between imports, as a person importing does: back to back, the lock is taken again
// at once, and SQLite's sleeping busy handler may miss every free moment for the waiter's whole
// time-out on a loaded machine.
TEST(ChildProcess, StreamsImports) {
  const char* file = std::getenv("HOANA_CHILD_FILE");
  const char* marker = std::getenv("HOANA_CHILD_MARKER");
  if (!file || !marker) GTEST_SKIP() << "runs only as a child of the tests below";
  const char* pause = std::getenv("HOANA_CHILD_PAUSE");
  const auto rest = std::chrono::milliseconds(pause ? std::atoi(pause) : 0);
  frequency::UserFrequencyStore store(file, database::JournalMode::Wal, kUnboundedFrequency);
  store.database().open_blocking();
  ASSERT_TRUE(store.is_ready());
  for (int batch = 0;; ++batch) {
    std::vector<frequency::FrequencyEntry> entries;
    for (int n = 0; n < kRowsPerImport; ++n) {
      entries.push_back({"I" + std::to_string(batch) + "_" + std::to_string(n), "", 1});
    }
    ASSERT_TRUE(store.import_merge(std::move(entries)));
    if (batch == 0) mark_started(marker);
    std::this_thread::sleep_for(rest);
  }
}

constexpr int kBurst = 255;

// Child: learns in bursts of usage writes, each held back until the whole burst is queued so
// that it is one group commit; after each commit it appends the burst's number to the marker.
TEST(ChildProcess, LearnsInBursts) {
  const char* file = std::getenv("HOANA_CHILD_FILE");
  const char* marker = std::getenv("HOANA_CHILD_MARKER");
  const char* first = std::getenv("HOANA_CHILD_FIRST");
  if (!file || !marker || !first) GTEST_SKIP() << "runs only as a child of the tests below";
  frequency::UserFrequencyStore store(file, database::JournalMode::Wal, kUnboundedFrequency);
  store.database().open_blocking();
  ASSERT_TRUE(store.is_ready());
  std::ofstream progress(marker, std::ios::app);
  for (int burst = std::atoi(first);; ++burst) {
    std::promise<void> queued;
    store.database().write([all = queued.get_future().share()](sqlite::Connection&) {
      all.wait();
      return sqlite::Result<>();
    });
    for (int n = 0; n < kBurst; ++n) store.record("w" + std::to_string(n), std::to_string(burst));
    queued.set_value();
    store.database().wait_for_queued_writes();
    progress << burst << std::endl;
  }
}

// Starts the child, lets it write for a while after it reported, then kills it.
void kill_mid_stream(std::string_view child, const std::filesystem::path& file,
                     const std::filesystem::path& marker, std::chrono::milliseconds after) {
  int pid = 0;
  ASSERT_EQ(
      testing::run_child(
          child, {"HOANA_CHILD_FILE=" + file.string(), "HOANA_CHILD_MARKER=" + marker.string()},
          &pid, false),
      0);
  const auto give_up = std::chrono::steady_clock::now() + 60s;
  while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(std::filesystem::exists(marker)) << "the child never started writing";
  std::this_thread::sleep_for(after);
  ::kill(pid, SIGKILL);
  EXPECT_EQ(testing::wait_child(pid), -SIGKILL);
}

TEST(Crash, KilledDuringPairJobsKeepsWholeJobs) {
  TempDir dir;
  const auto file = dir / "user_association.db";
  kill_mid_stream("ChildProcess.StreamsPairJobs", file, dir / "started", 300ms);
  association::UserAssociationStore store(file, database::JournalMode::Wal);
  store.database().open_blocking();
  ASSERT_TRUE(store.is_ready());
  EXPECT_EQ(testing::texts(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_GE(testing::query(file, "SELECT COUNT(*) FROM user_association"), 64 * kPairsPerJob);
  EXPECT_EQ(testing::query(file,
                           "SELECT COUNT(*) FROM (SELECT prev_word FROM user_association "
                           "GROUP BY prev_word HAVING COUNT(*) <> 5)"),
            0);
}

TEST(Crash, KilledDuringImportKeepsWholeImports) {
  TempDir dir;
  const auto file = dir / "user_frequency.db";
  kill_mid_stream("ChildProcess.StreamsImports", file, dir / "started", 150ms);
  frequency::UserFrequencyStore store(file, database::JournalMode::Wal);
  store.database().open_blocking();
  ASSERT_TRUE(store.is_ready());
  EXPECT_EQ(testing::texts(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  const auto rows = testing::query(file, "SELECT COUNT(*) FROM user_frequency");
  EXPECT_GE(rows, kRowsPerImport);
  EXPECT_EQ(rows % kRowsPerImport, 0);
}

// Twenty kills at random moments of a child learning in bursts: after each, the file is whole,
// every burst it committed is there in full, and no burst is there in part.
TEST(Crash, KilledWhileLearningInBurstsKeepsWholeCommits) {
  TempDir dir;
  const auto file = dir / "user_frequency.db";
  const auto progress = dir / "progress";
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> moment(0, 120);
  for (int kill = 0; kill < 20; ++kill) {
    SCOPED_TRACE(kill);
    const auto before =
        std::filesystem::exists(progress) ? std::filesystem::file_size(progress) : 0;
    int pid = 0;
    ASSERT_EQ(testing::run_child(
                  "ChildProcess.LearnsInBursts",
                  {"HOANA_CHILD_FILE=" + file.string(), "HOANA_CHILD_MARKER=" + progress.string(),
                   "HOANA_CHILD_FIRST=" + std::to_string(kill * 100000)},
                  &pid, false),
              0);
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    while ((!std::filesystem::exists(progress) || std::filesystem::file_size(progress) == before) &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(2ms);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    ::kill(pid, SIGKILL);
    ASSERT_EQ(testing::wait_child(pid), -SIGKILL);

    EXPECT_EQ(testing::texts(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(testing::query(file,
                             "SELECT COUNT(*) FROM (SELECT tl FROM user_frequency GROUP BY tl "
                             "HAVING COUNT(*) <> " +
                                 std::to_string(kBurst) + ")"),
              0);
    std::ifstream committed(progress);
    int bursts = 0;
    for (std::string burst; std::getline(committed, burst); ++bursts) {
      ASSERT_EQ(
          testing::query(file, "SELECT COUNT(*) FROM user_frequency WHERE tl = '" + burst + "'"),
          kBurst)
          << "burst " << burst;
    }
    EXPECT_GT(bursts, kill);
  }
}

// Two processes on one file: this one learns in bursts and asks for a waited job now and then
// while the other merges imports of 20,000 rows, each holding the write lock for a while.
// Every write this one made is stored, and every waited job succeeds.
TEST(Contention, ASecondWriterDelaysLearningWithoutLosingIt) {
  TempDir dir;
  const auto file = dir / "user_frequency.db";
  const auto marker = dir / "started";
  frequency::UserFrequencyStore store(file, database::JournalMode::Wal, kUnboundedFrequency);
  store.database().open_blocking();
  int pid = 0;
  ASSERT_EQ(testing::run_child(
                "ChildProcess.StreamsImports",
                {"HOANA_CHILD_FILE=" + file.string(), "HOANA_CHILD_MARKER=" + marker.string(),
                 // Longer than the busy handler's longest sleep (100 ms), so a waiter gets in.
                 "HOANA_CHILD_PAUSE=250"},
                &pid, false),
            0);
  const auto give_up = std::chrono::steady_clock::now() + 60s;
  while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(std::filesystem::exists(marker)) << "the other writer never started";
  log::ScopedCapture capture;
  int recorded = 0;
  const auto until = std::chrono::steady_clock::now() + 3s;
  for (int burst = 0; std::chrono::steady_clock::now() < until; ++burst) {
    for (int n = 0; n < 200; ++n, ++recorded) store.record("p" + std::to_string(n), "own");
    store.database().wait_for_queued_writes();
    if (burst % 4 == 0) {
      auto merged = store.import_merge({{"q" + std::to_string(burst), "own", 1}});
      EXPECT_TRUE(merged) << merged.error().describe();
    }
  }
  ::kill(pid, SIGKILL);
  EXPECT_EQ(testing::wait_child(pid), -SIGKILL);
  EXPECT_EQ(testing::query(file, "SELECT SUM(count) FROM user_frequency WHERE word LIKE 'p%'"),
            recorded);
  EXPECT_TRUE(capture.events("storage.write_failed").empty());
  EXPECT_TRUE(capture.events("storage.perform_failed").empty());
}

// Copies the store's files while a waited job holds a transaction with many new rows.
void copy_during_transaction(database::JournalMode journal, std::string_view side_file) {
  TempDir dir;
  const auto file = dir / "user_frequency.db";
  frequency::UserFrequencyStore store(file, journal);
  store.database().open_blocking();
  store.record("before", "");
  store.database().wait_for_queued_writes();

  std::promise<void> holding;
  std::promise<void> copied;
  std::shared_future<void> copied_future = copied.get_future().share();
  using Done = std::expected<void, database::UserDataDatabaseError>;
  std::thread job([&] {
    (void)store.database().perform([&](sqlite::Connection& writer) -> Done {
      // A small cache makes the transaction spill pages into the file before it commits.
      (void)writer.exec("PRAGMA cache_size = 2");
      auto held = sqlite::in_transaction(writer, [&]() -> sqlite::Result<> {
        for (int n = 0; n < 3000; ++n) {
          auto added = writer.exec("INSERT INTO user_frequency (word, tl) VALUES ('w" +
                                   std::to_string(n) + "', '" + std::string(200, 't') + "')");
          if (!added) return added;
        }
        holding.set_value();
        copied_future.wait();
        return {};
      });
      return database::from_sqlite(std::move(held));
    });
  });
  holding.get_future().wait();
  const auto copy_dir = dir / "copy";
  std::filesystem::create_directories(copy_dir);
  std::filesystem::copy_file(file, copy_dir / "user_frequency.db");
  const auto side = std::filesystem::path(file.string() + std::string(side_file));
  ASSERT_TRUE(std::filesystem::exists(side));
  std::filesystem::copy_file(side, copy_dir / side.filename());
  copied.set_value();
  job.join();
  EXPECT_EQ(testing::query(file, "SELECT COUNT(*) FROM user_frequency"), 3001);

  const auto copy = copy_dir / "user_frequency.db";
  EXPECT_EQ(testing::texts(copy, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_EQ(testing::texts(copy, "SELECT word FROM user_frequency"),
            std::vector<std::string>{"before"});
}

TEST(Crash, CopyDuringTransactionOpensInTheOldStateWal) {
  copy_during_transaction(database::JournalMode::Wal, "-wal");
}

TEST(Crash, CopyDuringTransactionOpensInTheOldStateDelete) {
  copy_during_transaction(database::JournalMode::Delete, "-journal");
}

}  // namespace
}  // namespace hoana::userdata
