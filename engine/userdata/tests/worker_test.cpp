/*
 * Tests the worker that owns a store's writer connection, the queue that feeds it and the reader
 * beside it. A write is queued without an answer, perform waits for a job's result, and try_read
 * uses the reader and gives nothing when it cannot answer at once. Most tests drive a
 * UserDataDatabase on a small table of numbers and check the result through the log events and the
 * rows; one drives WorkerQueue by itself. Promises hold the worker still where the state of the
 * queue matters.
 */
#include "engine/userdata/worker.h"

#include <dirent.h>
#include <sys/resource.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <future>
#include <stdexcept>
#include <thread>

#include "engine/lexicon/tests/test_files.h"
#include "engine/log/log.h"
#include "engine/userdata/database.h"
#include "engine/userdata/tests/store_fixture.h"

namespace hoana::userdata::database {
namespace {

using lexicon::testing::TempDir;

sqlite::Result<> sequence_schema(sqlite::Connection& connection) {
  return connection.exec("CREATE TABLE IF NOT EXISTS seq (n INTEGER)");
}
constexpr SchemaDescription kSchema{&sequence_schema, 0, true};

// Captures n by value, because the job runs later on the worker's thread, after the caller's loop
// has moved on.
std::function<sqlite::Result<>(sqlite::Connection&)> insert(int n) {
  return [n](sqlite::Connection& writer) {
    return writer.exec("INSERT INTO seq VALUES (" + std::to_string(n) + ")");
  };
}

using Count = std::expected<std::int64_t, UserDataDatabaseError>;

// Counts through perform on the writer connection, so it needs a running worker, which try_read
// does not.
Count count_rows(UserDataDatabase& database) {
  return database.perform([](sqlite::Connection& writer) -> Count {
    return from_sqlite(sqlite::query_integer(writer, "SELECT COUNT(*) FROM seq"));
  });
}

// Fills the queue exactly while the worker is held in a job, then sends one write more. Only that
// last one may be lost.
TEST(Worker, FullQueueDropsWritesAndKeepsTheOrderOfTheRest) {
  TempDir dir;
  UserDataDatabase database("UserFrequencyStore", dir / "s.db", JournalMode::Wal, kSchema);
  database.open_blocking();
  std::promise<void> second;
  // A shared_future can be copied along with the job that captures it; a plain future cannot.
  std::shared_future<void> second_released = second.get_future().share();
  std::promise<void> started;
  database.write([&started, second_released](sqlite::Connection&) -> sqlite::Result<> {
    started.set_value();
    second_released.wait();
    return {};
  });
  // The worker must have taken the blocking job off the queue first. Otherwise that job could
  // still take up room there and the count of writes that fit would be wrong.
  started.get_future().wait();
  log::ScopedCapture capture;
  // Each queued write takes the writes that follow until it holds its most.
  constexpr int kKept = WorkerQueue::kCapacity * WorkerQueue::kMostWritesPerMessage;
  // The second to last write sits between two good ones in the same message, so the check of the
  // order also shows that its failure does not undo its neighbours.
  constexpr int kFailing = kKept - 2;  // one that joined: it fails on its own
  for (int n = 0; n < kKept; ++n) {
    if (n == kFailing) {
      database.write([](sqlite::Connection& writer) { return writer.exec("INSERT INTO nowhere"); });
    } else {
      database.write(insert(n));
    }
  }
  EXPECT_TRUE(capture.events("storage.write_dropped").empty());
  // The queue is full to the last place, so this write is dropped at once and logged; the caller
  // is not made to wait.
  database.write(insert(999));
  const auto dropped = capture.events("storage.write_dropped");
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].text(), "storage.write_dropped name=UserFrequencyStore reason=queue_full");
  EXPECT_EQ(dropped[0].level, log::Level::Warn);
  // Has to come before the wait below, which would otherwise never end, since the worker is still
  // held in its first job.
  second.set_value();
  database.wait_for_queued_writes();
  EXPECT_EQ(capture.events("storage.write_failed").size(), 1u);
  // Row ids follow the order of insertion, so this reads the numbers back in the order in which
  // the worker ran them.
  const auto order = testing::texts(dir / "s.db", "SELECT CAST(n AS TEXT) FROM seq ORDER BY rowid");
  std::vector<std::string> expected;
  for (int n = 0; n < kKept; ++n) {
    if (n != kFailing) expected.push_back(std::to_string(n));
  }
  EXPECT_EQ(order, expected);
}

// Uses the queue without a worker thread, so nothing is taken out until all messages are in and
// the grouping can be checked exactly.
TEST(Worker, WritesJoinOnlyTheNewestGroupableWrite) {
  auto write = [](bool alone = false) {
    return WriteMessage{[](sqlite::Connection&) -> sqlite::Result<> { return {}; }, alone};
  };
  WorkerQueue queue;
  // Sends one write more than a message holds: the first message fills up and the last write
  // starts a second one.
  for (std::size_t n = 0; n <= WorkerQueue::kMostWritesPerMessage; ++n) {
    ASSERT_EQ(queue.try_send(write()), WorkerQueue::Offer::Accepted);
  }
  std::promise<Flushed> flushed;
  ASSERT_TRUE(queue.send(FlushMessage{ReplySender<Flushed>(std::move(flushed), Flushed{})}));
  (void)queue.try_send(write());  // after the flush, not before it
  (void)queue.try_send(write(true));
  (void)queue.try_send(write());  // not into a write that runs alone
  // Closing lets receive hand out what is still queued and then answer with nothing, where it
  // would otherwise wait for more.
  queue.close_sending();
  struct Expected {
    bool flush;
    bool alone;
    std::size_t joined;
  };
  // joined leaves out the write that started the message, hence one less than the most. The second
  // message still has room, but the flush came after it, so the next write starts a message of its
  // own instead of moving ahead of the flush.
  const Expected expected[] = {{false, false, WorkerQueue::kMostWritesPerMessage - 1},
                               {false, false, 0},
                               {true, false, 0},
                               {false, false, 0},
                               {false, true, 0},
                               {false, false, 0}};
  for (const Expected& next : expected) {
    std::optional<WorkerMessage> message = queue.receive();
    ASSERT_TRUE(message);
    ASSERT_EQ(std::holds_alternative<FlushMessage>(*message), next.flush);
    // For a flush this pointer is null, so the alone and joined values in its row are not
    // compared.
    if (auto* received = std::get_if<WriteMessage>(&*message)) {
      EXPECT_EQ(received->alone, next.alone);
      EXPECT_EQ(received->joined.size(), next.joined);
    }
  }
  EXPECT_FALSE(queue.receive());
}

// Work sent before the store is opened is not kept for later: perform answers with an error and
// logs it, while a write passes without a storage.write_failed event.
TEST(Worker, WorkBeforeOpenFindsNoConnection) {
  TempDir dir;
  UserDataDatabase database("TestStore", dir / "s.db", JournalMode::Wal, kSchema);
  log::ScopedCapture capture;
  database.write(insert(1));
  const Count before = count_rows(database);
  ASSERT_FALSE(before);
  EXPECT_EQ(before.error().describe(), "s.db could not be opened");
  EXPECT_EQ(capture.events("storage.perform_failed").size(), 1u);
  EXPECT_TRUE(capture.events("storage.write_failed").empty());
  database.open_blocking();
  // 0 shows that the write sent before opening was not made up for afterwards.
  EXPECT_EQ(count_rows(database).value_or(-1), 0);
}

// A job may not wait for any store's worker, its own or another's. Two workers waiting for each
// other would never finish.
TEST(Worker, JobsCannotWaitOnAWorker) {
  TempDir dir;
  UserDataDatabase database("TestStore", dir / "s.db", JournalMode::Wal, kSchema);
  UserDataDatabase other("OtherStore", dir / "o.db", JournalMode::Wal, kSchema);
  database.open_blocking();
  other.open_blocking();
  log::ScopedCapture capture;
  auto nested = database.perform(
      [&other](sqlite::Connection&) -> std::expected<std::string, UserDataDatabaseError> {
        other.wait_for_queued_writes();  // returns at once inside a job
        auto inner = count_rows(other);
        if (inner) return "ran";
        return inner.error().describe();
      });
  ASSERT_TRUE(nested);
  // The error names OtherStore, the store that was called, although the job runs on the worker of
  // TestStore.
  EXPECT_EQ(*nested, "OtherStore: perform called from inside the store's own worker");
  EXPECT_TRUE(capture.events("storage.perform_failed").empty());
}

// An exception in a job stops that store's worker for good, but must reach neither the caller as
// an exception nor another store.
TEST(Worker, ThrowingJobEndsOnlyItsWorker) {
  TempDir dir;
  UserDataDatabase database("TestStore", dir / "s.db", JournalMode::Wal, kSchema);
  UserDataDatabase neighbour("Neighbour", dir / "n.db", JournalMode::Wal, kSchema);
  database.open_blocking();
  neighbour.open_blocking();
  database.write(insert(1));
  log::ScopedCapture capture;
  const Count thrown =
      database.perform([](sqlite::Connection&) -> Count { throw std::runtime_error("job fault"); });
  // The caller waiting in perform gets an error when the job throws, and is not left waiting for
  // an answer.
  ASSERT_FALSE(thrown);
  EXPECT_EQ(thrown.error().describe(), "TestStore: the store's worker is no longer running");
  EXPECT_EQ(capture.events("storage.worker_failed").size(), 1u);
  // With the worker gone a write is dropped with its own reason, so the log tells this apart from
  // a full queue.
  database.write(insert(2));
  const auto gone = capture.events("storage.write_dropped");
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(*gone[0].field("reason"), "worker_gone");
  EXPECT_EQ(count_rows(database).error().kind(), UserDataDatabaseError::Kind::WorkerGone);
  database.wait_for_queued_writes();  // returns
  // Reads still work through the reader; the other store is untouched.
  // The dead worker's writer closes as it goes, which can make a reader that never waits busy
  // for a moment.
  std::optional<std::int64_t> read;
  // Tries up to 100 times with 10 ms between tries, so it gives up after about a second of
  // waiting.
  for (int attempt = 0; attempt < 100 && !read; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    read = database.try_read([](sqlite::Connection& reader) {
      return sqlite::query_integer(reader, "SELECT COUNT(*) FROM seq");
    });
  }
  // The row written before the fault is still there, and the write sent after it never arrived: 1,
  // not 2.
  EXPECT_EQ(read.value_or(-1), 1);
  EXPECT_EQ(count_rows(neighbour).value_or(-1), 0);
}

// try_read gives an empty result for each kind of trouble, but only real failures are logged; a
// store that is not open or a reader in use is not.
TEST(Worker, ReaderBusyOrFailingAnswersUnavailable) {
  TempDir dir;
  UserDataDatabase database("TestStore", dir / "s.db", JournalMode::Wal, kSchema);
  auto count = [](sqlite::Connection& reader) {
    return sqlite::query_integer(reader, "SELECT COUNT(*) FROM seq");
  };
  EXPECT_FALSE(database.try_read(count));  // not ready yet
  database.open_blocking();
  log::ScopedCapture capture;
  std::optional<std::int64_t> inner;
  auto outer = database.try_read([&](sqlite::Connection& reader) {
    // The outer read still holds the reader here, so the inner one must come back empty at once
    // and not block on itself.
    inner = database.try_read(count);
    return sqlite::query_integer(reader, "SELECT 5");
  });
  EXPECT_EQ(outer.value_or(-1), 5);
  EXPECT_FALSE(inner);
  EXPECT_TRUE(capture.records().empty());

  EXPECT_FALSE(database.try_read([](sqlite::Connection& reader) {
    return sqlite::query_integer(reader, "SELECT nothing FROM nowhere");
  }));
  EXPECT_FALSE(database.try_read(
      [](sqlite::Connection&) -> sqlite::Result<int> { throw std::runtime_error("read fault"); }));
  const auto failed = capture.events("storage.read_failed");
  // One event for the failed SQL and one for the exception, which is caught and logged with its
  // own text.
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(*failed[1].field("error"), "read fault");
  // Neither failure may leave the reader marked as in use or broken, so an ordinary read works
  // again.
  EXPECT_EQ(database.try_read(count).value_or(-1), 0);
}

// One thread of this process, with the name and the nice value the kernel reports for it.
struct Thread {
  std::string name;
  int nice = 0;
};

// Linux has a folder for each thread under /proc/self/task, named by the thread's id, whose comm
// file holds the thread's name.
std::vector<Thread> threads() {
  std::vector<Thread> found;
  DIR* tasks = ::opendir("/proc/self/task");
  while (dirent* entry = tasks ? ::readdir(tasks) : nullptr) {
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string name;
    // An entry whose name cannot be read is passed over, as when a thread ends during the listing.
    if (!std::getline(comm, name)) continue;
    // -1 is a valid nice value, so only errno tells an error from a result and it must be cleared
    // first. -100 lies outside the range of -20 to 19 and marks a failed call.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(std::atoi(entry->d_name)));
    found.push_back({name, errno == 0 ? nice : -100});
  }
  if (tasks) ::closedir(tasks);
  return found;
}

TEST(Worker, WriterThreadsAreNamedAndYieldToTheKeys) {
  EXPECT_EQ(worker_thread_name("UserFrequencyStore"), "hoana-st-freq");
  EXPECT_EQ(worker_thread_name("UserAssociationStore"), "hoana-st-assoc");
  EXPECT_EQ(worker_thread_name("CustomDictionaryStore"), "hoana-st-custom");
  EXPECT_EQ(worker_thread_name("LearnedPhraseStore"), "hoana-st-phrase");
  // Linux allows 15 characters and a closing null in a thread name, so a name made from an unknown
  // store must stay within that.
  EXPECT_LE(worker_thread_name("SomeVeryLongStoreName").size(), 15u);
  // Taken before the store starts its worker, so that the last check can show that opening did not
  // change this thread.
  const int own_nice = ::getpriority(PRIO_PROCESS, 0);
  TempDir dir;
  UserDataDatabase database("UserAssociationStore", dir / "s.db", JournalMode::Wal, kSchema);
  database.open_blocking();
  const auto all = threads();
  const auto writer = std::find_if(all.begin(), all.end(),
                                   [](const Thread& t) { return t.name == "hoana-st-assoc"; });
  // ASSERT, because the iterator is dereferenced next and must not be the end.
  ASSERT_NE(writer, all.end());
  // The writer yields to the keys; the thread that opened the store keeps its own priority.
  EXPECT_EQ(writer->nice, kWriterNice);
  EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), own_nice);
}

}  // namespace
}  // namespace hoana::userdata::database
