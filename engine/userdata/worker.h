// A store's worker thread and its bounded first-in first-out queue of messages.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/userdata/reply.h"
#include "engine/userdata/sqlite.h"

namespace hoana::userdata::database {

// True on a thread while it runs a store job, so that a job cannot wait on a worker.
inline thread_local bool INSIDE_WORKER_JOB = false;

struct OpenMessage {
  std::move_only_function<std::optional<sqlite::Connection>()> job;
};
struct JobMessage {
  std::move_only_function<void(sqlite::Connection*)> job;
};
struct FlushMessage {
  ReplySender<Flushed> reply;
};
using WriteWork = std::move_only_function<sqlite::Result<>(sqlite::Connection&)>;
// A queued write: the writes waiting one after another are applied in one transaction. One that
// runs alone (a checkpoint, which no transaction may hold) ends such a run. The writes queued
// right behind it while it waits join it in `joined`, each applied as a write of its own after
// `work`.
struct WriteMessage {
  WriteWork work;
  bool alone = false;
  std::vector<WriteWork> joined = {};
};
using WorkerMessage = std::variant<OpenMessage, JobMessage, FlushMessage, WriteMessage>;

class WorkerQueue {
 public:
  static constexpr std::size_t kCapacity = 256;
  // A message holds at most this many writes: its own and those that joined it.
  static constexpr std::size_t kMostWritesPerMessage = 64;
  enum class Offer { Accepted, Full, Gone };

  // Never waits. A write joins the newest waiting message when that is a write of a group with
  // room left, so that a burst that outlasts a commit fits the queue; otherwise it is queued, or
  // Full.
  Offer try_send(WriteMessage write);
  // Waits while the queue is full; false when no worker receives any more.
  bool send(WorkerMessage message);
  // Waits while the queue is full, up to the deadline (then Full).
  Offer send_until(WorkerMessage message, std::chrono::steady_clock::time_point deadline);
  // Waits for the next message; empty once every sender is gone and the queue is drained.
  std::optional<WorkerMessage> receive();
  // Without waiting: up to `most` of the writes at the front of the queue that may join a group
  // commit, each joined write taken apart in order; a message whose writes do not all fit stays.
  void take_writes(std::deque<WriteMessage>& into, std::size_t most);
  // The store is gone: the worker handles what is queued, then ends.
  void close_sending();
  // The worker is gone: queued messages are dropped and later sends fail.
  void close_receiving();
  // The worker has ended and closed its connection: its files are left alone from now on.
  void mark_finished();
  // Waits, up to the deadline, until the worker has ended; false when it is still running.
  bool wait_finished_until(std::chrono::steady_clock::time_point deadline);

 private:
  std::mutex mutex_;
  std::condition_variable not_empty_;
  std::condition_variable not_full_;
  std::condition_variable finished_changed_;
  std::deque<WorkerMessage> messages_;
  bool sending_closed_ = false;
  bool receiving_closed_ = false;
  bool finished_ = false;
};

// The operating-system name of a store's worker, within Linux's 15 bytes.
std::string worker_thread_name(std::string_view store_name);
// The nice value of every store's writer thread, and of every thread that reads or files
// for the keys off the key.
inline constexpr int kWriterNice = 19;
// Sets the calling thread alone to kWriterNice: sharing a core with the keys, it would
// otherwise pre-empt them. Nice never starves it, so its work still lands soon.
void yield_to_the_keys();

// Starts the detached worker thread; when the system refuses the thread, the queue is closed
// for receiving so that later sends see a gone worker.
void start_worker(std::shared_ptr<WorkerQueue> queue, std::string store_name);

}  // namespace hoana::userdata::database
