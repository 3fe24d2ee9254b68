// The window's count of data-page write jobs and the one running now, one for all data pages,
// so that two writes never overlap. Listeners hear every change: a dialog's Save follows it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace hoana::linux_settings::jobs {

class WatchedJobCounter {
 public:
  using Listener = std::function<void()>;

  std::optional<std::uint64_t> token() const { return token_; }
  bool busy() const { return token_.has_value(); }

  // The next token, which now runs; none while another job runs.
  std::optional<std::uint64_t> begin();
  // Ends the job when `token` is still the running one.
  void end(std::uint64_t token);

  // `listener` runs after each change for as long as the returned handle is kept.
  [[nodiscard]] std::shared_ptr<void> listen(Listener listener);

 private:
  void notify();

  std::optional<std::uint64_t> token_;
  std::uint64_t counter_ = 0;
  std::vector<std::weak_ptr<Listener>> listeners_;
};

}  // namespace hoana::linux_settings::jobs
