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

// Ranks on a copy of the engine, so a request that changes the process-wide composition meanwhile
// does not alter the list being made.
void fetch_candidates(composing::handle::EngineHandle& handle, const engine::Request& request,
                      const engine::AppConfig& config, engine::ComposingResponse& out) {
  const std::optional<composing::api::Engine> copy = handle.engine_at(request.generation());
  // No engine for the request's generation is not an error: the answer is the idle snapshot, under
  // the OK code the caller has already set.
  if (!copy) {
    out = composing::api::Engine::idle_snapshot(config);
    return;
  }
  // The local shared pointer keeps the stores alive through the query, even if the handle lets go
  // of them; its raw pointer is null while they are not open.
  const auto stores = userdata::handle::UserDataHandle::instance().stores();
  candidate_query::answer_into(request.composing().fetch_at_pos(), *copy, config, stores.get(),
                               out);
}

// The phrase before the usage, both queued: the typing path never waits for a write.
void learn(userdata::stores::UserDataStores& stores,
           const composing::transition::Outcome& outcome) {
  // The phrase store can be absent although the stores are open; usage is still recorded then.
  if (outcome.learned_phrase && stores.learned_phrases) {
    stores.learned_phrases->learn_phrase(outcome.learned_phrase->hanji,
                                         outcome.learned_phrase->roman);
  }
  if (outcome.usage) {
    const auto& usage = *outcome.usage;
    // A word without hanji is passed on as nullopt, which stays distinct from an empty text.
    std::optional<std::string_view> hanji;
    if (usage.hanji) hanji = *usage.hanji;
    stores.record_usage(usage.word, usage.tl, hanji);
  }
}

}  // namespace

// Fills the response in place, so one that lives on an arena is built there. The request must hold
// a FetchAtPos: it is read without a check of the method.
void route_fetch_into(const engine::Request& request, const engine::AppConfig& config,
                      engine::Response& response) {
  response.set_id(request.id());
  response.set_error(engine::ERROR_CODE_OK);
  fetch_candidates(composing::handle::EngineHandle::instance(), request, config,
                   *response.mutable_composing());
}

engine::Response route_composing(const engine::Request& request, const engine::AppConfig& config) {
  const engine::ComposingRequest& method = request.composing();
  engine::Response response;
  // Branches off before handle_ranked, so a fetch reaches neither the failure answer nor learn.
  if (method.method_case() == engine::ComposingRequest::kFetchAtPos) {
    route_fetch_into(request, config, response);
    return response;
  }
  composing::handle::EngineHandle& handle = composing::handle::EngineHandle::instance();
  const std::shared_ptr<userdata::stores::UserDataStores> stores =
      userdata::handle::UserDataHandle::instance().stores();
  // Built only when there are stores, and declared out here so that the pointer handed to
  // handle_ranked stays valid for the whole call; without stores that pointer is null.
  std::optional<user_data::with_stores::StoredFrequency> frequency;
  if (stores) frequency.emplace(*stores);
  auto answered =
      handle.handle_ranked(method, config, request.generation(), frequency ? &*frequency : nullptr);
  // Returning here keeps a failed request from teaching the stores anything.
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
