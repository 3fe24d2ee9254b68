/*
 * Runs one store's database work on a detached thread fed by a bounded queue. Senders add messages
 * under the queue's mutex; the worker takes them out in order, and a write pulls the writes
 * waiting directly behind it into the same group commit. The connection lives on the worker's
 * stack: an open message fills it, jobs and writes use it, and it is destroyed before the queue is
 * marked finished. Closing the sending side lets the queue drain, while closing the receiving side
 * drops what is left and fails later sends.
 */
#include "engine/userdata/worker.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <exception>
#include <system_error>
#include <thread>

#include "engine/log/log.h"
#include "engine/userdata/group_commit.h"

namespace hoana::userdata::database {

namespace {

constexpr std::string_view kTarget = "userdata::database";

template <typename... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Clang before 17 does not deduce an aggregate's arguments without a guide.
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

std::size_t writes_in(const WriteMessage& message) { return 1 + message.joined.size(); }

// A message's writes, its own first, as separate writes: group commit and its handling of a
// failed write see each on its own.
void append_writes(std::deque<WriteMessage>& into, WriteMessage& message) {
  // The new messages have alone left false, which is right because both callers have already ruled
  // out a write that runs alone.
  into.push_back(WriteMessage{std::move(message.work)});
  for (WriteWork& joined : message.joined) into.push_back(WriteMessage{std::move(joined)});
}

// handle subtracts the first message's writes from kGroupLimit. Were the limit smaller than a full
// message, that unsigned difference could wrap to a huge number and lift the cap.
static_assert(kGroupLimit >= WorkerQueue::kMostWritesPerMessage);

void handle(WorkerMessage& message, std::optional<sqlite::Connection>& connection,
            WorkerQueue& queue, const std::string& store_name) {
  std::visit(Overloaded{
                 [&](OpenMessage& open) {
                   // Once a connection exists, a further open message is ignored; after an open
                   // that gave none, the next one tries again.
                   if (!connection) connection = open.job();
                 },
                 [&](JobMessage& job) {
                   INSIDE_WORKER_JOB = true;
                   // A job runs even when no connection is open and then gets null, so each job
                   // has to handle that case itself.
                   job.job(connection ? &*connection : nullptr);
                   INSIDE_WORKER_JOB = false;
                 },
                 [](FlushMessage& flush) { flush.reply.send(Flushed{}); },
                 [&](WriteMessage& write) {
                   // A write queued before the open, or after a failed one, is skipped.
                   if (!connection) return;
                   if (write.alone) {
                     run_alone(*connection, write, store_name);
                     return;
                   }
                   std::deque<WriteMessage> writes;
                   append_writes(writes, write);
                   // The first message counts against the limit too: if it brought 5 writes, at
                   // most kGroupLimit - 5 more are taken.
                   queue.take_writes(writes, kGroupLimit - writes.size());
                   commit_writes(*connection, queue, std::move(writes), store_name);
                 },
             },
             message);
}

void serve(const std::shared_ptr<WorkerQueue>& queue, const std::string& store_name,
           std::optional<sqlite::Connection>& connection) {
  for (;;) {
    std::optional<WorkerMessage> message = queue->receive();
    if (!message) return;
    // A job that throws ends this worker only: the store loses its writes, the process lives.
    try {
      handle(*message, connection, *queue, store_name);
    } catch (const std::exception& failure) {
      // The throw may have skipped the reset in handle, so the flag is cleared here.
      INSIDE_WORKER_JOB = false;
      log::error(kTarget, "storage.worker_failed", "name", store_name, "error", failure.what());
      // Nobody takes messages after this return. Closing wakes the senders waiting for room, which
      // would otherwise stay blocked.
      queue->close_receiving();
      return;
    } catch (...) {
      INSIDE_WORKER_JOB = false;
      log::error(kTarget, "storage.worker_failed", "name", store_name, "error", "unknown");
      queue->close_receiving();
      return;
    }
  }
}

void run_worker(const std::shared_ptr<WorkerQueue>& queue, const std::string& store_name) {
  {
    std::optional<sqlite::Connection> connection;
    serve(queue, store_name, connection);
  }
  // Only now is the connection closed (and a write-ahead log removed by it).
  queue->mark_finished();
}

}  // namespace

WorkerQueue::Offer WorkerQueue::try_send(WriteMessage write) {
  std::unique_lock lock(mutex_);
  if (receiving_closed_) return Offer::Gone;
  // The worker already knows of the newest message: joining it needs no wake-up.
  auto* newest = messages_.empty() ? nullptr : std::get_if<WriteMessage>(&messages_.back());
  // Tested before the capacity, so even a full queue accepts a write that can join its last
  // message. A message that already holds 64 writes takes no more, and the next write needs a
  // place of its own.
  if (!write.alone && newest && !newest->alone && writes_in(*newest) < kMostWritesPerMessage) {
    newest->joined.push_back(std::move(write.work));
    return Offer::Accepted;
  }
  if (messages_.size() >= kCapacity) return Offer::Full;
  messages_.push_back(std::move(write));
  lock.unlock();
  not_empty_.notify_one();
  return Offer::Accepted;
}

bool WorkerQueue::send(WorkerMessage message) {
  std::unique_lock lock(mutex_);
  // A closed receiving side also ends the wait, since no worker would make room any more.
  not_full_.wait(lock, [&] { return receiving_closed_ || messages_.size() < kCapacity; });
  if (receiving_closed_) return false;
  messages_.push_back(std::move(message));
  lock.unlock();
  not_empty_.notify_one();
  return true;
}

WorkerQueue::Offer WorkerQueue::send_until(WorkerMessage message,
                                           std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  const bool room = not_full_.wait_until(
      lock, deadline, [&] { return receiving_closed_ || messages_.size() < kCapacity; });
  // Gone is tested before Full: a queue closed during the wait reports the lasting state, not one
  // that a retry might get past.
  if (receiving_closed_) return Offer::Gone;
  if (!room) return Offer::Full;
  messages_.push_back(std::move(message));
  lock.unlock();
  not_empty_.notify_one();
  return Offer::Accepted;
}

std::optional<WorkerMessage> WorkerQueue::receive() {
  std::unique_lock lock(mutex_);
  not_empty_.wait(lock, [&] { return sending_closed_ || !messages_.empty(); });
  // An empty queue here means that sending is closed, because the wait ends for no other reason
  // without a message. Messages queued before the closing are still handed out first.
  if (messages_.empty()) return std::nullopt;
  WorkerMessage message = std::move(messages_.front());
  messages_.pop_front();
  lock.unlock();
  not_full_.notify_one();
  return message;
}

void WorkerQueue::take_writes(std::deque<WriteMessage>& into, std::size_t most) {
  std::size_t taken = 0;
  {
    std::lock_guard lock(mutex_);
    while (!messages_.empty() && taken < most) {
      auto* write = std::get_if<WriteMessage>(&messages_.front());
      // Stops at the first message that cannot join instead of looking past it, which keeps the
      // queue's order. With most at 10 and 8 already taken, a message of 3 writes stays for a
      // later receive.
      if (!write || write->alone || taken + writes_in(*write) > most) break;
      taken += writes_in(*write);
      append_writes(into, *write);
      messages_.pop_front();
    }
  }
  // One call can free several places, so all waiting senders are woken, where receive frees one
  // place and wakes one.
  if (taken > 0) not_full_.notify_all();
}

void WorkerQueue::close_sending() {
  {
    std::lock_guard lock(mutex_);
    sending_closed_ = true;
  }
  not_empty_.notify_all();
}

void WorkerQueue::close_receiving() {
  std::deque<WorkerMessage> dropped;
  {
    std::lock_guard lock(mutex_);
    receiving_closed_ = true;
    dropped.swap(messages_);
  }
  not_full_.notify_all();
  // Destroyed outside the lock: each dropped reply wakes its waiting caller.
  dropped.clear();
}

void WorkerQueue::mark_finished() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  finished_changed_.notify_all();
}

bool WorkerQueue::wait_finished_until(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return finished_changed_.wait_until(lock, deadline, [&] { return finished_; });
}

std::string worker_thread_name(std::string_view store_name) {
  struct Short {
    std::string_view store;
    std::string_view thread;
  };
  // "hoana-st-custom" and "hoana-st-phrase" use all 15 characters. A longer name would be refused
  // by pthread_setname_np, not shortened, and the thread would keep the name it had.
  static constexpr Short kNames[] = {
      {"UserFrequencyStore", "hoana-st-freq"},
      {"UserAssociationStore", "hoana-st-assoc"},
      {"CustomDictionaryStore", "hoana-st-custom"},
      {"LearnedPhraseStore", "hoana-st-phrase"},
  };
  for (const Short& name : kNames) {
    if (name.store == store_name) return std::string(name.thread);
  }
  // The prefix takes 9 of the 15 characters, leaving 6 for the store: "SampleStore" becomes
  // "hoana-st-Sample".
  return ("hoana-st-" + std::string(store_name)).substr(0, 15);
}

void yield_to_the_keys() {
  // On Linux this sets the nice of this thread alone; failing to set it only costs that
  // headroom.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kWriterNice);
}

void start_worker(std::shared_ptr<WorkerQueue> queue, std::string store_name) {
  try {
    // The thread captures its own copies of the queue pointer and the name, because it is detached
    // and outlives this call.
    std::thread thread([queue, store_name] {
      pthread_setname_np(pthread_self(), worker_thread_name(store_name).c_str());
      // The writer's commits would otherwise land on the keys typed just after them.
      yield_to_the_keys();
      run_worker(queue, store_name);
    });
    thread.detach();
  } catch (const std::system_error& refused) {
    log::error(kTarget, "storage.worker_start_failed", "name", store_name, "error", refused.what());
    queue->close_receiving();
    // No worker will run to report its end, so it is reported here; otherwise wait_finished_until
    // would sit out its whole deadline.
    queue->mark_finished();
  }
}

}  // namespace hoana::userdata::database
