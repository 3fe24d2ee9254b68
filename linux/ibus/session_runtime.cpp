#include "linux/ibus/session_runtime.h"

#include <atomic>
#include <chrono>

#include "engine/userdata/handle.h"

namespace hoana::linux_ibus::engine {

namespace {

// Until the session layer's runtime serves this program no key reaches composition, so there
// is no coordinator to release; the user data is drained all the same.
class UserDataOnlyRuntime final : public SessionRuntime {
 public:
  std::uint64_t take_token() override { return next_token_.fetch_add(1); }
  void release(std::uint64_t) override {}
  void drain() override {
    using namespace std::chrono_literals;
    (void)userdata::handle::UserDataHandle::instance().drain(2s);
  }

 private:
  std::atomic<std::uint64_t> next_token_{1};
};

}  // namespace

std::shared_ptr<SessionRuntime> probe_runtime() { return std::make_shared<UserDataOnlyRuntime>(); }

}  // namespace hoana::linux_ibus::engine
