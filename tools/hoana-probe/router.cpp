#include "tools/hoana-probe/router.h"

#include "engine/log/log.h"

namespace hoana::probe {

namespace {

engine::Response failure(const engine::Request& request, engine::ErrorCode code) {
  engine::Response response;
  response.set_id(request.id());
  response.set_error(code);
  return response;
}

}  // namespace

engine::Response answer(const engine::Request& request) {
  switch (request.payload_case()) {
    case engine::Request::PAYLOAD_NOT_SET:
      log::warn("dispatch", "engine request missing payload", "id", request.id());
      return failure(request, engine::ERROR_CODE_FAIL_INVARIANT);
    default:
      // No service serves this payload yet.
      log::warn("dispatch", "probe.service_missing", "id", request.id(), "payload",
                static_cast<int>(request.payload_case()));
      return failure(request, engine::ERROR_CODE_FAIL_INTERNAL);
  }
}

}  // namespace hoana::probe
