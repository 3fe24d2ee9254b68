// The process-wide composing engine: one composition behind a mutex and the generation of the
// composing session it belongs to. A request of another generation finds the composition gone.
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>

#include "engine/composing/engine.h"
#include "engine/composing/error.h"
#include "engine/composing/steps.h"

namespace hoana::engine {
class AppConfig;
class ComposingRequest;
}  // namespace hoana::engine

namespace hoana::composing::handle {

class EngineHandle {
 public:
  // Idle, generation 0. The process shares instance(); tests may own one.
  EngineHandle() = default;
  EngineHandle(const EngineHandle&) = delete;
  EngineHandle& operator=(const EngineHandle&) = delete;

  // Created on first use, never destroyed.
  static EngineHandle& instance();

  // Decodes and applies the request; `frequency` is handed to the conversion.
  std::expected<transition::Outcome, ComposingError> handle_ranked(
      const engine::ComposingRequest& request, const engine::AppConfig& config,
      std::uint64_t generation, conversion::ConversionFrequency* frequency);
  // Without a frequency source; what a commit would teach is dropped.
  std::expected<engine::ComposingResponse, ComposingError> handle(
      const engine::ComposingRequest& request, const engine::AppConfig& config,
      std::uint64_t generation);
  std::expected<transition::Outcome, ComposingError> handle_learning(
      const engine::ComposingRequest& request, const engine::AppConfig& config,
      std::uint64_t generation);

  // A read-only intent answered from a copy; another generation answers as idle.
  engine::ComposingResponse query(const api::Intent& intent, const engine::AppConfig& config,
                                  std::uint64_t generation);
  // A copy of the composition when `generation` is the stored one; none (stale) otherwise.
  std::optional<api::Engine> engine_at(std::uint64_t generation);

  // Runs a mutation under the mutex, after a change of generation has dropped the composition.
  // When it fails abnormally the composition, which it may have left half-changed, becomes
  // idle and the failure goes on to the caller; the generation stays and later requests are
  // served.
  transition::Outcome mutate(std::uint64_t generation,
                             const std::function<transition::Outcome(api::Engine&)>& change);

  std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  std::mutex mutex_;
  api::Engine engine_;
  std::atomic<std::uint64_t> generation_{0};  // written only under mutex_
};

}  // namespace hoana::composing::handle
