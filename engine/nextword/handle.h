// The process-wide next-word engine: its state under one mutex and the generation of the last
// request under a second, always taken in that order.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>

#include "engine/nextword/api.h"

namespace hoana::engine {
class AppConfig;
}

namespace hoana::nextword::handle {

class EngineHandle {
 public:
  // Initial state, last generation 0. The process shares instance(); tests may own one.
  EngineHandle() = default;
  EngineHandle(const EngineHandle&) = delete;
  EngineHandle& operator=(const EngineHandle&) = delete;

  // Created on first use, never destroyed.
  static EngineHandle& instance();

  // The answer and the word pairs it teaches. A request of another generation than the last
  // one first forgets the context (and that reset stays even when the request fails).
  std::expected<api::Answer, api::NextWordError> handle_recording(
      const engine::NextWordRequest& method, const engine::AppConfig& config,
      std::uint64_t generation);
  // The same, with the pairs dropped.
  std::expected<engine::NextWordResponse, api::NextWordError> handle(
      const engine::NextWordRequest& method, const engine::AppConfig& config,
      std::uint64_t generation);

  // The last selected word while less than the pairing window has passed since it was set
  // (a clock earlier than that reads as far apart); changes nothing.
  std::optional<api::ContextWord> context_snapshot(std::uint64_t now_ms);

  using Work = std::function<std::expected<api::Answer, api::NextWordError>(api::Engine&)>;
  // Runs the work under both locks after the generation check. When it fails abnormally the
  // engine, which it may have left half-changed, is reset as by ResetAll and the failure goes on
  // to the caller; later requests are served.
  std::expected<api::Answer, api::NextWordError> run(std::uint64_t generation, const Work& work);

  // A copy of the state, for tests and diagnostics.
  api::Engine state();

 private:
  std::mutex engine_mutex_;
  api::Engine engine_;
  std::mutex generation_mutex_;
  std::uint64_t last_generation_ = 0;  // guarded by generation_mutex_
};

}  // namespace hoana::nextword::handle
