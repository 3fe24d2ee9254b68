/*
 * Runs one store's database through a worker that is started on first use. Opening, writes, waited
 * jobs and flushes travel as messages through one queue, and a flush answered means that what was
 * queued before it has been handled. The reader slot and the ready flag are shared with the open
 * job, which gets them through shared pointers.
 */
#include "engine/userdata/database.h"

#include <chrono>

#include "engine/log/log.h"
#include "engine/userdata/open_job.h"

namespace hoana::userdata::database {

namespace {
constexpr std::string_view kTarget = "userdata::database";
}  // namespace

namespace detail {

// The templates in the header report through these two functions, which keeps the log include out
// of the header.
void log_perform_failure(std::string_view store_name, const std::string& error) {
  log::error(kTarget, "storage.perform_failed", "name", store_name, "error", error);
}

void log_read_failure(std::string_view store_name, std::string_view error) {
  log::error(kTarget, "storage.read_failed", "name", store_name, "error", error);
}

}  // namespace detail

UserDataDatabase::UserDataDatabase(std::string name, std::filesystem::path path,
                                   JournalMode journal, SchemaDescription schema)
    : path_(std::move(path)), schema_(schema), name_(std::move(name)), journal_(journal) {}

// The queue is null if no message was ever sent, and then there is no worker to end.
UserDataDatabase::~UserDataDatabase() {
  if (!queue_) return;
  queue_->close_sending();
  // Whoever drops a store (a settings job, a second store set) may reuse or remove its files next:
  // wait, bounded, for the worker to finish what is queued and close them. A job cannot wait on
  // a worker, its own least of all.
  if (!INSIDE_WORKER_JOB) {
    (void)queue_->wait_finished_until(std::chrono::steady_clock::now() + std::chrono::seconds(5));
  }
}

// A path ending in a separator has no last component, so "data/" is returned whole rather than as
// an empty name.
std::string UserDataDatabase::file_name() const {
  const std::filesystem::path last = path_.filename();
  return last.empty() ? path_.string() : last.string();
}

// Several threads may send the first message at once; call_once lets one of them create the queue
// and start the worker while the others wait for it.
WorkerQueue& UserDataDatabase::worker() {
  std::call_once(worker_started_, [this] {
    queue_ = std::make_shared<WorkerQueue>();
    start_worker(queue_, name_);
  });
  return *queue_;
}

// The exchange returns the earlier value, so only the first caller gets past it, even among
// concurrent ones.
void UserDataDatabase::open() {
  if (open_requested_.exchange(true)) return;
  OpenJob job{path_, schema_, name_, journal_, reader_, ready_};
  worker().send(OpenMessage{[job = std::move(job)] { return run_open_job(job); }});
}

void UserDataDatabase::wait_long_for_locks(bool long_wait) {
  if (!is_ready()) return;
  const int milliseconds = long_wait ? kLongBusyMs : kShortBusyMs;
  // Stored before the job is sent, because perform ends by setting the time-out from this value.
  // With false, 250 is stored, the job starts at 10000, sets 250, and perform then sets 250 again;
  // an old value here would undo the change.
  busy_ms_->store(milliseconds, std::memory_order_relaxed);
  (void)perform(
      [milliseconds](sqlite::Connection& connection) -> std::expected<bool, UserDataDatabaseError> {
        if (auto set = connection.set_busy_timeout(milliseconds); !set) {
          return std::unexpected(UserDataDatabaseError::sqlite(set.error()));
        }
        return true;
      });
}

// The caller gets no result: a write that finds the queue full or the worker gone is only logged.
void UserDataDatabase::write(std::move_only_function<sqlite::Result<>(sqlite::Connection&)> work,
                             WriteMode mode) {
  switch (worker().try_send(WriteMessage{std::move(work), mode == WriteMode::Alone})) {
    case WorkerQueue::Offer::Accepted:
      return;
    case WorkerQueue::Offer::Full:
      log::warn(kTarget, "storage.write_dropped", "name", name_, "reason", "queue_full");
      return;
    case WorkerQueue::Offer::Gone:
      log::error(kTarget, "storage.write_dropped", "name", name_, "reason", "worker_gone");
      return;
  }
}

// The second argument is the fallback answer, so that a message dropped unhandled does not leave
// its waiter stuck.
FlushMessage UserDataDatabase::flush_message(std::future<Flushed>& answer) {
  std::promise<Flushed> promise;
  answer = promise.get_future();
  return FlushMessage{ReplySender<Flushed>(std::move(promise), Flushed{})};
}

void UserDataDatabase::wait_for_queued_writes() {
  // A job that waited for its own queue would wait for itself to finish.
  if (INSIDE_WORKER_JOB) return;
  std::future<Flushed> answer;
  if (!worker().send(flush_message(answer))) return;
  answer.wait();
}

bool UserDataDatabase::wait_for_queued_writes_for(std::chrono::milliseconds limit) {
  if (INSIDE_WORKER_JOB) return true;
  // One deadline covers both waits: if 60 of 100 ms pass until the queue has room, 40 remain for
  // the answer.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::future<Flushed> answer;
  switch (worker().send_until(flush_message(answer), deadline)) {
    case WorkerQueue::Offer::Accepted:
      return answer.wait_until(deadline) == std::future_status::ready;
    case WorkerQueue::Offer::Full:
      return false;
    case WorkerQueue::Offer::Gone:
      return true;
  }
  return true;
}

// The flush queues behind the open job, so this returns once that job has been handled. Whether it
// succeeded is told by is_ready().
void UserDataDatabase::open_blocking() {
  open();
  wait_for_queued_writes();
}

}  // namespace hoana::userdata::database
