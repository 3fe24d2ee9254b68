// What the IBus objects ask of the process's shared session runtime. The engine objects reach
// the session layer only through this, so the factory, the glue and the teardown can be tested
// with a recording stand-in.
#pragma once

#include <cstdint>
#include <memory>

namespace hoana::linux_core::runtime {
class Runtime;
}

namespace hoana::linux_ibus::engine {

class SessionRuntime {
 public:
  virtual ~SessionRuntime() = default;

  // The next context token: 1, 2, 3 … in the order taken.
  virtual std::uint64_t take_token() = 0;
  // Gives up the context's hold on the composing coordinator, when the coordinator was built
  // and the context owns it; otherwise does nothing.
  virtual void release(std::uint64_t token) = 0;
  // The process is about to end: waits, bounded, for the stores' writes still queued.
  virtual void drain() = 0;
  // The session layer's runtime the engines compose on; none for a stand-in that only counts.
  virtual linux_core::runtime::Runtime* core() { return nullptr; }
};

// Serves with `runtime`: its token counter, its coordinator and the user data's queue.
std::shared_ptr<SessionRuntime> adapt(std::shared_ptr<linux_core::runtime::Runtime> runtime);

// The runtime this program serves with, built from the environment; never fails.
std::shared_ptr<SessionRuntime> probe_runtime();

}  // namespace hoana::linux_ibus::engine
