/*
 * Lets the IBus objects reach the process's one session runtime: the adapter below forwards
 * tokens, releases and the final drain to it, and adapt and probe_runtime hand that adapter out as
 * the abstract interface.
 */
#include "linux/ibus/session_runtime.h"

#include "linux/core/runtime.h"

namespace hoana::linux_ibus::engine {

namespace {

class CoreRuntime final : public SessionRuntime {
 public:
  explicit CoreRuntime(std::shared_ptr<linux_core::runtime::Runtime> runtime)
      : runtime_(std::move(runtime)) {}

  std::uint64_t take_token() override { return runtime_->take_token().value; }

  void release(std::uint64_t token) override {
    // A coordinator not built yet has no owner to give up; building one here would only cost.
    auto* coordinator = runtime_->desktop.coordinator_if_built();
    if (coordinator == nullptr) return;
    // The guard keeps the coordinator locked through the release, to the end of the method.
    auto guard = coordinator->lock();
    guard->release(linux_core::runtime::ContextToken{token});
  }

  // The outcome is dropped, since the interface gives callers no way to hear it.
  void drain() override { (void)runtime_->drain_stores(); }

  linux_core::runtime::Runtime* core() override { return runtime_.get(); }

 private:
  std::shared_ptr<linux_core::runtime::Runtime> runtime_;
};

}  // namespace

std::shared_ptr<SessionRuntime> adapt(std::shared_ptr<linux_core::runtime::Runtime> runtime) {
  return std::make_shared<CoreRuntime>(std::move(runtime));
}

std::shared_ptr<SessionRuntime> probe_runtime() {
  return adapt(linux_core::runtime::Runtime::probe());
}

}  // namespace hoana::linux_ibus::engine
