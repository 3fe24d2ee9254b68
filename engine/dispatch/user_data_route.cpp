// User-data requests go to the user-data service; its refusals and store failures come back as
// error codes with no payload, a store failure with its text.
#include "engine/dispatch/routes.h"
#include "engine/userdata/service.h"

namespace hoana::dispatch::routes {

engine::Response route_user_data(const engine::Request& request) {
  auto result = userdata::service::answer(request.user_data(), request.id());
  if (!result) {
    engine::Response response = failure(request, result.error().code);
    response.set_failure(std::move(result.error().store_failure));
    return response;
  }
  engine::Response response = success(request);
  *response.mutable_user_data() = std::move(*result);
  return response;
}

}  // namespace hoana::dispatch::routes
