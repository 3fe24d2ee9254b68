// The sending half of a one-shot answer from a store worker: a promise that is always kept.
#pragma once

#include <future>
#include <utility>

namespace hoana::userdata::database {

// Keeps its promise with the fallback when dropped unanswered, so that a waiting caller learns
// that the worker discarded the message instead of waiting for ever.
template <typename T>
class ReplySender {
 public:
  ReplySender(std::promise<T> promise, T fallback)
      : promise_(std::move(promise)), fallback_(std::move(fallback)) {}
  ReplySender(ReplySender&& other) noexcept
      : promise_(std::move(other.promise_)),
        fallback_(std::move(other.fallback_)),
        pending_(std::exchange(other.pending_, false)) {}
  ReplySender& operator=(ReplySender&&) = delete;
  ~ReplySender() {
    if (pending_) promise_.set_value(std::move(fallback_));
  }

  void send(T value) {
    if (!pending_) return;
    pending_ = false;
    promise_.set_value(std::move(value));
  }

 private:
  std::promise<T> promise_;
  T fallback_;
  bool pending_ = true;
};

// A flush answer carries nothing: the fallback and the answer are the same empty value.
struct Flushed {};

}  // namespace hoana::userdata::database
