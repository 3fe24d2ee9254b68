#include "engine/userdata/group_commit.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/log/log.h"

namespace hoana::userdata::database {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::string_view kTarget = "userdata::database";
// Another process's import or restore holds the lock for seconds; each try waits the writer's
// own busy time-out first, then this pause, doubling up to the longest.
constexpr auto kContentionLimit = std::chrono::seconds(20);
constexpr milliseconds kFirstPause{20};
constexpr milliseconds kLongestPause{500};

bool is_busy(const sqlite::SqliteError& error) { return (error.code & 0xff) == SQLITE_BUSY; }

void log_failed(std::string_view store_name, const sqlite::SqliteError& error) {
  log::error(kTarget, "storage.write_failed", "name", store_name, "error", error.describe());
}

sqlite::Result<> run(sqlite::Connection& writer, WriteMessage& write) {
  INSIDE_WORKER_JOB = true;
  auto done = write.work(writer);
  INSIDE_WORKER_JOB = false;
  return done;
}

enum class Round { Committed, Retry, Busy, Failed };

struct Outcome {
  Round round;
  sqlite::SqliteError error;
};

// The writes of one group: those taken from the queue (kept in place, so that the pending
// pointers stay valid) and the source of more.
struct Group {
  WorkerQueue* queue = nullptr;
  std::deque<WriteMessage> writes;
};

// Tells what waits for the end of the group's transaction that it did not commit, on every way
// out of a try but its commit.
struct NotCommitted {
  sqlite::Connection& writer;
  bool armed = true;
  ~NotCommitted() {
    if (armed) writer.transaction_ended(false);
  }
};

// One try at the pending writes; the writes that failed on their own leave `pending`.
Outcome try_once(sqlite::Connection& writer, Group& group, std::vector<WriteMessage*>& pending,
                 std::string_view store_name) {
  if (auto begun = writer.exec("BEGIN IMMEDIATE;"); !begun) {
    return {is_busy(begun.error()) ? Round::Busy : Round::Failed, begun.error()};
  }
  NotCommitted not_committed{writer};
  for (auto write = pending.begin();;) {
    if (write == pending.end()) {
      // Writes queued while these ran join the commit rather than wait for the next one.
      const std::size_t had = group.writes.size();
      if (!group.queue || had >= kGroupLimit) break;
      group.queue->take_writes(group.writes, kGroupLimit - had);
      if (group.writes.size() == had) break;
      const std::size_t at = static_cast<std::size_t>(write - pending.begin());
      for (std::size_t i = had; i < group.writes.size(); ++i) pending.push_back(&group.writes[i]);
      write = pending.begin() + static_cast<std::ptrdiff_t>(at);
    }
    auto done = run(writer, **write);
    if (done) {
      ++write;
      continue;
    }
    if (is_busy(done.error())) {
      (void)writer.exec("ROLLBACK;");
      return {Round::Busy, done.error()};
    }
    log_failed(store_name, done.error());
    write = pending.erase(write);
    // Some failures (a full disk, an I/O error) roll back the whole transaction.
    if (!writer.in_transaction()) return {Round::Retry, {}};
  }
  if (auto committed = writer.exec("COMMIT;"); !committed) {
    (void)writer.exec("ROLLBACK;");
    return {is_busy(committed.error()) ? Round::Busy : Round::Failed, committed.error()};
  }
  not_committed.armed = false;
  writer.transaction_ended(true);
  return {Round::Committed, {}};
}

void commit_until(sqlite::Connection& writer, Group& group, std::vector<WriteMessage*> pending,
                  std::string_view store_name, Clock::time_point give_up) {
  milliseconds pause = kFirstPause;
  while (!pending.empty()) {
    const Outcome outcome = try_once(writer, group, pending, store_name);
    switch (outcome.round) {
      case Round::Committed:
        return;
      case Round::Retry:
        continue;
      case Round::Busy:
        if (Clock::now() + pause > give_up) {
          for (std::size_t i = 0; i < pending.size(); ++i) log_failed(store_name, outcome.error);
          return;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, kLongestPause);
        continue;
      case Round::Failed:
        // No write to blame (the begin or the commit failed): each tries on its own.
        if (pending.size() == 1) {
          log_failed(store_name, outcome.error);
          return;
        }
        group.queue = nullptr;  // each alone now, as it came
        for (WriteMessage* write : pending) {
          commit_until(writer, group, {write}, store_name, give_up);
        }
        return;
    }
  }
}

}  // namespace

void commit_writes(sqlite::Connection& writer, WorkerQueue& queue, std::deque<WriteMessage> writes,
                   std::string_view store_name) {
  Group group{&queue, std::move(writes)};
  std::vector<WriteMessage*> pending;
  for (WriteMessage& write : group.writes) pending.push_back(&write);
  commit_until(writer, group, std::move(pending), store_name, Clock::now() + kContentionLimit);
}

void run_alone(sqlite::Connection& writer, WriteMessage& write, std::string_view store_name) {
  if (auto done = run(writer, write); !done) log_failed(store_name, done.error());
}

}  // namespace hoana::userdata::database
