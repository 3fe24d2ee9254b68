/*
 * Lets one write job run at a time by handing out rising tokens, and tells weakly held listeners
 * about each begin and end.
 */
#include "linux/settings/jobs/watched_job_counter.h"

#include <algorithm>
#include <utility>

namespace hoana::linux_settings::jobs {

std::optional<std::uint64_t> WatchedJobCounter::begin() {
  if (token_) return std::nullopt;
  token_ = ++counter_;
  notify();
  return token_;
}

void WatchedJobCounter::end(std::uint64_t token) {
  // An empty token_ differs from any number, so a late or repeated end changes nothing and
  // notifies nobody.
  if (token_ != token) return;
  token_.reset();
  notify();
}

std::shared_ptr<void> WatchedJobCounter::listen(Listener listener) {
  auto held = std::make_shared<Listener>(std::move(listener));
  std::erase_if(listeners_, [](const auto& weak) { return weak.expired(); });
  listeners_.push_back(held);
  return held;
}

void WatchedJobCounter::notify() {
  // A listener may add or drop listeners; it runs on a copy of the list.
  std::vector<std::shared_ptr<Listener>> live;
  // Locking keeps these listeners alive until the loop below has called them.
  for (const auto& weak : listeners_) {
    if (auto listener = weak.lock()) live.push_back(std::move(listener));
  }
  for (const auto& listener : live) (*listener)();
}

}  // namespace hoana::linux_settings::jobs
