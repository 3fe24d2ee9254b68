// Next-word requests: the process-wide next-word engine, with the user's word pairs read for
// predictions and the pairs a selected word teaches recorded once the stores are open.
#include "engine/dispatch/predict.h"
#include "engine/dispatch/routes.h"
#include "engine/log/log.h"
#include "engine/nextword/handle.h"
#include "engine/userdata/handle.h"

namespace hoana::dispatch::routes {

namespace {

std::vector<userdata::association::AssociationPair> association_pairs(
    std::vector<nextword::api::Association> pairs) {
  std::vector<userdata::association::AssociationPair> out;
  out.reserve(pairs.size());
  for (auto& pair : pairs) {
    out.push_back({std::move(pair.prev_word), std::move(pair.prev_tl), std::move(pair.next_word),
                   std::move(pair.next_tl)});
  }
  return out;
}

}  // namespace

engine::Response route_nextword(const engine::Request& request, const engine::AppConfig& config) {
  const std::shared_ptr<userdata::stores::UserDataStores> stores =
      userdata::handle::UserDataHandle::instance().stores();
  const engine::NextWordRequest& method = request.nextword();
  // Only a prediction request is expanded; every other method goes on as it came.
  std::optional<engine::NextWordRequest> expanded;
  if (method.has_predict_next()) {
    std::vector<engine::RawNextWordPrediction> user_rows;
    if (stores) user_rows = predict::user_rows(*stores->association, method.predict_next());
    expanded = predict::expand_predict_next(method, std::move(user_rows));
  }
  const engine::NextWordRequest& served = expanded ? *expanded : method;

  nextword::handle::EngineHandle& handle = nextword::handle::EngineHandle::instance();
  auto answered = handle.handle_recording(served, config, request.generation());
  if (!answered) {
    log::warn("dispatch", "nextword dispatch failed", "id", request.id(), "error",
              nextword::api::describe(answered.error()));
    return failure(request, engine::ERROR_CODE_FAIL_INVARIANT);
  }
  // Recorded outside the engine's locks; an empty list is queued too, as before.
  if (stores) stores->association->record(association_pairs(std::move(answered->pairs)));
  engine::Response response = success(request);
  *response.mutable_nextword() = std::move(answered->response);
  return response;
}

}  // namespace hoana::dispatch::routes
