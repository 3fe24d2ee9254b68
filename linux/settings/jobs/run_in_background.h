// Runs a data page's engine or file work on one of GIO's worker threads and hands its value back
// to the main context of the thread that started it. Nothing cancels a job.
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace hoana::linux_settings::jobs {

// The job threw; what it threw is not shown to the user.
struct JobFailed {
  bool operator==(const JobFailed&) const = default;
};

template <typename Value>
using Outcome = std::expected<Value, JobFailed>;

namespace detail {

class Task {
 public:
  virtual ~Task() = default;
  // On the worker thread: runs the job and keeps its outcome; never throws.
  virtual void run() noexcept = 0;
  // On the main context: hands the outcome to the continuation.
  virtual void finish() = 0;
};

// One GTask per job; the completion runs in the caller's thread-default main context.
void start(std::unique_ptr<Task> task);

template <typename Job, typename Then>
class TypedTask final : public Task {
 public:
  using Value = std::invoke_result_t<Job&>;

  TypedTask(Job job, Then then) : job_(std::move(job)), then_(std::move(then)) {}

  void run() noexcept override {
    try {
      outcome_.emplace((*job_)());
    } catch (...) {
      outcome_.emplace(std::unexpected(JobFailed{}));
    }
    // What the job copied is freed here, off the main thread.
    job_.reset();
  }

  void finish() override {
    Outcome<Value> outcome = outcome_ ? std::move(*outcome_) : std::unexpected(JobFailed{});
    then_(std::move(outcome));
  }

 private:
  std::optional<Job> job_;
  Then then_;
  std::optional<Outcome<Value>> outcome_;
};

}  // namespace detail

// `job` (no arguments, owning copies of all it reads, never touching widgets) runs on a worker
// thread; `then` gets its value, or `JobFailed` when it threw, on the calling thread's main
// context in a later loop iteration. Several jobs finish in any order. Main thread only.
template <typename Job, typename Then>
void run_in_background(Job job, Then then) {
  detail::start(std::make_unique<detail::TypedTask<Job, Then>>(std::move(job), std::move(then)));
}

}  // namespace hoana::linux_settings::jobs
