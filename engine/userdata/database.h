// One store's SQLite file: its open on the store's worker, the worker's three ways of use (queued
// write, waited job, flush) and the never-waiting reader access.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <expected>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/userdata/database_error.h"
#include "engine/userdata/sqlite.h"
#include "engine/userdata/worker.h"

namespace hoana::userdata::database {

enum class JournalMode { Wal, Delete };

struct SchemaDescription {
  sqlite::Result<> (*schema_step)(sqlite::Connection&) = nullptr;
  std::int64_t newest_version = 0;
  bool takes_over = false;
};

// The read-only connection of the typing path, filled once by the open job.
struct ReaderSlot {
  std::mutex mutex;
  std::optional<sqlite::Connection> connection;
};

namespace detail {
void log_perform_failure(std::string_view store_name, const std::string& error);
void log_read_failure(std::string_view store_name, std::string_view error);
}  // namespace detail

class UserDataDatabase {
 public:
  // The writer's busy time-outs: while opening, upgrading or serving a waited job, and otherwise.
  static constexpr int kLongBusyMs = 10000;
  static constexpr int kShortBusyMs = 250;

  UserDataDatabase(std::string name, std::filesystem::path path, JournalMode journal,
                   SchemaDescription schema);
  // Lets the worker finish what is queued and end; a process-wide store set never gets here.
  ~UserDataDatabase();
  UserDataDatabase(const UserDataDatabase&) = delete;
  UserDataDatabase& operator=(const UserDataDatabase&) = delete;

  // Queues the open job once; later calls return at once.
  void open();
  bool is_ready() const { return ready_->load(std::memory_order_acquire); }
  std::string file_name() const;
  const std::string& name() const { return name_; }
  const std::filesystem::path& path() const { return path_; }
  JournalMode journal() const { return journal_; }
  // 10 seconds (long) or 250 milliseconds for the writer's busy time-out.
  void wait_long_for_locks(bool long_wait);

  // Queued write: never waits; it joins the newest waiting write while that has room, and is
  // dropped with a record when the queue is full. The writes waiting together share one
  // transaction; one that no transaction may hold (a checkpoint) runs alone.
  enum class WriteMode { Grouped, Alone };
  void write(std::move_only_function<sqlite::Result<>(sqlite::Connection&)> work,
             WriteMode mode = WriteMode::Grouped);

  // Waited job on the worker's connection. The function returns std::expected<T, E>, E being
  // constructible from UserDataDatabaseError and having describe().
  template <typename F>
  std::invoke_result_t<F&, sqlite::Connection&> perform(F work);

  // Waits until every message queued before it has been handled.
  void wait_for_queued_writes();
  // The same with a time limit; false when the limit passed first.
  bool wait_for_queued_writes_for(std::chrono::milliseconds limit);
  void open_blocking();

  // Reader access: the function's value, or nothing when the store is not ready, the reader is
  // busy or the read failed (logged).
  template <typename F>
  auto try_read(F&& read)
      -> std::optional<typename std::invoke_result_t<F&, sqlite::Connection&>::value_type>;

 private:
  WorkerQueue& worker();
  static FlushMessage flush_message(std::future<Flushed>& answer);

  std::filesystem::path path_;
  SchemaDescription schema_;
  std::string name_;
  std::shared_ptr<ReaderSlot> reader_ = std::make_shared<ReaderSlot>();
  std::shared_ptr<std::atomic<bool>> ready_ = std::make_shared<std::atomic<bool>>(false);
  std::once_flag worker_started_;
  std::shared_ptr<WorkerQueue> queue_;
  JournalMode journal_;
  std::atomic<bool> open_requested_{false};
  // The writer's time-out between waited jobs, as wait_long_for_locks last set it.
  std::shared_ptr<std::atomic<int>> busy_ms_ = std::make_shared<std::atomic<int>>(kShortBusyMs);
};

template <typename F>
std::invoke_result_t<F&, sqlite::Connection&> UserDataDatabase::perform(F work) {
  using Outcome = std::invoke_result_t<F&, sqlite::Connection&>;
  using E = typename Outcome::error_type;
  if (INSIDE_WORKER_JOB) return std::unexpected(E(UserDataDatabaseError::inside_worker(name_)));
  std::promise<std::optional<Outcome>> promise;
  std::future<std::optional<Outcome>> answer = promise.get_future();
  // An answer that never comes (the worker dropped the job) reads as nothing.
  ReplySender<std::optional<Outcome>> reply(std::move(promise), std::nullopt);
  JobMessage job{[work = std::move(work), reply = std::move(reply), file = file_name(),
                  busy_ms = busy_ms_](sqlite::Connection* connection) mutable {
    if (!connection) {
      reply.send(Outcome(std::unexpected(E(UserDataDatabaseError::not_open(file)))));
      return;
    }
    // Waited jobs serve the settings side, never a key: they wait for another process's lock
    // as long as an open does, then the writer's own time-out holds again.
    (void)connection->set_busy_timeout(kLongBusyMs);
    Outcome outcome = work(*connection);
    (void)connection->set_busy_timeout(busy_ms->load(std::memory_order_relaxed));
    reply.send(std::move(outcome));
  }};
  if (!worker().send(std::move(job))) {
    return std::unexpected(E(UserDataDatabaseError::worker_gone(name_)));
  }
  std::optional<Outcome> outcome = answer.get();
  if (!outcome) return std::unexpected(E(UserDataDatabaseError::worker_gone(name_)));
  if (!*outcome) detail::log_perform_failure(name_, outcome->error().describe());
  return std::move(*outcome);
}

template <typename F>
auto UserDataDatabase::try_read(F&& read)
    -> std::optional<typename std::invoke_result_t<F&, sqlite::Connection&>::value_type> {
  if (!is_ready()) return std::nullopt;
  std::unique_lock lock(reader_->mutex, std::try_to_lock);
  if (!lock.owns_lock() || !reader_->connection) return std::nullopt;
  // A read that throws answers unavailable like a failed one; the typing path carries on.
  try {
    auto result = read(*reader_->connection);
    if (result) return std::move(*result);
    detail::log_read_failure(name_, result.error().describe());
  } catch (const std::exception& failure) {
    detail::log_read_failure(name_, failure.what());
  } catch (...) {
    detail::log_read_failure(name_, "unknown exception");
  }
  return std::nullopt;
}

}  // namespace hoana::userdata::database
