// Composing requests: the process-wide composing engine, ranked with dictionary data alone
// while the user stores are not open; with them open, commits are learned after the engine's
// lock is released.
#include "engine/composing/handle.h"
#include "engine/dispatch/candidate_query.h"
#include "engine/dispatch/routes.h"
#include "engine/dispatch/user_data/stored_frequency.h"
#include "engine/log/log.h"
#include "engine/userdata/handle.h"

namespace hoana::dispatch::routes {

namespace {

engine::ComposingResponse fetch_candidates(composing::handle::EngineHandle& handle,
                                           const engine::Request& request,
                                           const engine::AppConfig& config) {
  const std::optional<composing::api::Engine> copy = handle.engine_at(request.generation());
  if (!copy) return composing::api::Engine::idle_snapshot(config);
  const auto stores = userdata::handle::UserDataHandle::instance().stores();
  return candidate_query::answer(request.composing().fetch_at_pos(), *copy, config, stores.get());
}

// The phrase before the usage, both queued: the typing path never waits for a write.
void learn(userdata::stores::UserDataStores& stores,
           const composing::transition::Outcome& outcome) {
  if (outcome.learned_phrase && stores.learned_phrases) {
    stores.learned_phrases->learn_phrase(outcome.learned_phrase->hanji,
                                         outcome.learned_phrase->roman);
  }
  if (outcome.usage) {
    const auto& usage = *outcome.usage;
    std::optional<std::string_view> hanji;
    if (usage.hanji) hanji = *usage.hanji;
    stores.record_usage(usage.word, usage.tl, hanji);
  }
}

}  // namespace

engine::Response route_composing(const engine::Request& request, const engine::AppConfig& config) {
  composing::handle::EngineHandle& handle = composing::handle::EngineHandle::instance();
  const engine::ComposingRequest& method = request.composing();
  engine::Response response;
  if (method.method_case() == engine::ComposingRequest::kFetchAtPos) {
    response = success(request);
    *response.mutable_composing() = fetch_candidates(handle, request, config);
    return response;
  }
  const std::shared_ptr<userdata::stores::UserDataStores> stores =
      userdata::handle::UserDataHandle::instance().stores();
  std::optional<user_data::with_stores::StoredFrequency> frequency;
  if (stores) frequency.emplace(*stores);
  auto answered =
      handle.handle_ranked(method, config, request.generation(), frequency ? &*frequency : nullptr);
  if (!answered) {
    log::warn("dispatch", "composing dispatch failed", "id", request.id(), "error",
              composing::describe(answered.error()));
    return failure(request, engine::ERROR_CODE_FAIL_INVARIANT);
  }
  if (stores) learn(*stores, *answered);
  response = success(request);
  *response.mutable_composing() = std::move(answered->response);
  return response;
}

}  // namespace hoana::dispatch::routes
