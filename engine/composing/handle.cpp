/*
 * Requests are decoded into intents and then split: a fetch is answered from a copy of the engine,
 * while the rest run on the shared engine under the mutex. The response-only and learning entry
 * points both go through the ranked one without a frequency source. A read with another generation
 * gets an idle answer and changes nothing, whereas a mutation with another generation drops the
 * composition and adopts the new number.
 */
#include "engine/composing/handle.h"

#include "engine/composing/requests.h"
#include "engine/composing/transition.h"
#include "engine/log/log.h"
#include "protos/composing.pb.h"

namespace hoana::composing::handle {

EngineHandle& EngineHandle::instance() {
  static EngineHandle* const handle = new EngineHandle();
  return *handle;
}

std::expected<transition::Outcome, ComposingError> EngineHandle::handle_ranked(
    const engine::ComposingRequest& request, const engine::AppConfig& config,
    std::uint64_t generation, conversion::ConversionFrequency* frequency) {
  auto intent = requests::decode_intent(request);
  if (!intent) return std::unexpected(intent.error());
  // A fetch must stay out of mutate, which would drop the composition on a differing generation;
  // its outcome carries only the response.
  if (std::holds_alternative<api::intent::FetchAtPos>(*intent)) {
    return transition::Outcome{query(*intent, config, generation), std::nullopt, std::nullopt};
  }
  return mutate(generation, [&](api::Engine& engine) {
    return transition::apply(engine, *intent, config, frequency);
  });
}

std::expected<engine::ComposingResponse, ComposingError> EngineHandle::handle(
    const engine::ComposingRequest& request, const engine::AppConfig& config,
    std::uint64_t generation) {
  auto outcome = handle_ranked(request, config, generation, nullptr);
  if (!outcome) return std::unexpected(outcome.error());
  return std::move(outcome->response);
}

std::expected<transition::Outcome, ComposingError> EngineHandle::handle_learning(
    const engine::ComposingRequest& request, const engine::AppConfig& config,
    std::uint64_t generation) {
  return handle_ranked(request, config, generation, nullptr);
}

engine::ComposingResponse EngineHandle::query(const api::Intent& intent,
                                              const engine::AppConfig& config,
                                              std::uint64_t generation) {
  // The mutex is already released when engine_at returns, so the query runs on the copy without
  // holding it.
  std::optional<api::Engine> copy = engine_at(generation);
  if (!copy) return api::Engine::idle_snapshot(config);
  return requests::query(intent, *copy, config);
}

std::optional<api::Engine> EngineHandle::engine_at(std::uint64_t generation) {
  // A fast answer for a stale query, checked again under the lock.
  if (generation_.load(std::memory_order_acquire) != generation) return std::nullopt;
  const std::lock_guard lock(mutex_);
  // Relaxed order is enough here, since the number is written only under this same mutex.
  if (generation_.load(std::memory_order_relaxed) != generation) return std::nullopt;
  return engine_;
}

transition::Outcome EngineHandle::mutate(
    std::uint64_t generation, const std::function<transition::Outcome(api::Engine&)>& change) {
  const std::lock_guard lock(mutex_);
  // Any difference counts, not just a larger number: with 5 stored, a request for 4 also drops the
  // composition and stores 4.
  if (generation_.load(std::memory_order_relaxed) != generation) {
    engine_.make_idle();
    generation_.store(generation, std::memory_order_release);
  }
  try {
    return change(engine_);
  } catch (...) {
    engine_.make_idle();
    log::error("composing", "composing.transition_failed", "generation", generation);
    throw;
  }
}

}  // namespace hoana::composing::handle
