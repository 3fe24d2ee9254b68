/*
 * Serves requests on one shared engine state. handle calls handle_recording, which goes through
 * run, where both locks are taken and a change of generation is dealt with before requests::handle
 * does the work. context_snapshot and state only read, under the engine lock alone.
 */
#include "engine/nextword/handle.h"

#include "engine/log/log.h"
#include "engine/nextword/decide.h"
#include "engine/nextword/requests.h"

namespace hoana::nextword::handle {

EngineHandle& EngineHandle::instance() {
  // Never deleted, so it stays usable while other static objects are destroyed at exit.
  static EngineHandle* const handle = new EngineHandle();
  return *handle;
}

std::expected<api::Answer, api::NextWordError> EngineHandle::handle_recording(
    const engine::NextWordRequest& method, const engine::AppConfig& config,
    std::uint64_t generation) {
  return run(generation,
             [&](api::Engine& engine) { return requests::handle(method, engine, config); });
}

std::expected<engine::NextWordResponse, api::NextWordError> EngineHandle::handle(
    const engine::NextWordRequest& method, const engine::AppConfig& config,
    std::uint64_t generation) {
  auto answered = handle_recording(method, config, generation);
  if (!answered) return std::unexpected(answered.error());
  return std::move(answered->response);
}

std::optional<api::ContextWord> EngineHandle::context_snapshot(std::uint64_t now_ms) {
  const std::lock_guard lock(engine_mutex_);
  if (!engine_.last_selected_word) return std::nullopt;
  if (now_ms - engine_.selection_time_ms >= decide::kPairingWindowMs) return std::nullopt;
  return api::ContextWord{*engine_.last_selected_word,
                          engine_.last_selected_reading.value_or(std::string())};
}

std::expected<api::Answer, api::NextWordError> EngineHandle::run(std::uint64_t generation,
                                                                 const Work& work) {
  // Both locks are held until the work returns. The mutexes are not recursive, so the work must
  // not call back into this handle.
  const std::lock_guard engine_lock(engine_mutex_);
  const std::lock_guard generation_lock(generation_mutex_);
  // Any difference counts, a lower number too. This is the caller's generation, not the engine's
  // own prediction counter.
  if (generation != last_generation_) {
    // Another input context took over composing: its predecessor's context is forgotten.
    decide::forget_context(engine_);
    last_generation_ = generation;
  }
  try {
    return work(engine_);
  } catch (...) {
    // Only exceptions get here; an error returned by the work leaves the engine as the work left
    // it.
    decide::forget_context(engine_);
    log::error("nextword", "nextword.request_failed", "generation", generation);
    throw;
  }
}

api::Engine EngineHandle::state() {
  const std::lock_guard lock(engine_mutex_);
  return engine_;
}

}  // namespace hoana::nextword::handle
