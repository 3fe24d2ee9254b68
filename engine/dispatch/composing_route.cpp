// Composing requests: the process-wide composing engine, ranked with dictionary data alone
// while the user stores are not open.
#include "engine/composing/handle.h"
#include "engine/dispatch/candidate_query.h"
#include "engine/dispatch/routes.h"
#include "engine/log/log.h"
#include "engine/userdata/handle.h"

namespace hoana::dispatch::routes {

engine::Response route_composing(const engine::Request& request, const engine::AppConfig& config) {
  composing::handle::EngineHandle& handle = composing::handle::EngineHandle::instance();
  const engine::ComposingRequest& method = request.composing();
  engine::Response response;
  if (method.method_case() == engine::ComposingRequest::kFetchAtPos) {
    const std::optional<composing::api::Engine> copy = handle.engine_at(request.generation());
    response = success(request);
    if (!copy) {
      *response.mutable_composing() = composing::api::Engine::idle_snapshot(config);
      return response;
    }
    const auto stores = userdata::handle::UserDataHandle::instance().stores();
    *response.mutable_composing() =
        candidate_query::answer(method.fetch_at_pos(), *copy, config, stores.get());
    return response;
  }
  auto answered = handle.handle(method, config, request.generation());
  if (!answered) {
    log::warn("dispatch", "composing dispatch failed", "id", request.id(), "error",
              composing::describe(answered.error()));
    return failure(request, engine::ERROR_CODE_FAIL_INVARIANT);
  }
  response = success(request);
  *response.mutable_composing() = std::move(*answered);
  return response;
}

}  // namespace hoana::dispatch::routes
