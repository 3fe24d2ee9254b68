/*
 * Hands a user-data request to the process-wide handle and sorts the outcome into a response or an
 * error code, logging the failures with the request id. A refusal is a warning whose text stays in
 * the log, while a store failure also carries its text to the caller.
 */
#include "engine/userdata/service.h"

#include "engine/log/log.h"
#include "engine/userdata/handle.h"

namespace hoana::userdata::service {

namespace {
constexpr std::string_view kTarget = "dispatch::user_data::with_stores";
}  // namespace

std::expected<engine::UserDataResponse, Failure> answer(const engine::UserDataRequest& request,
                                                        std::uint64_t request_id) {
  auto result = handle::UserDataHandle::instance().handle(request);
  if (!result) {
    if (result.error().kind() == requests::RequestError::Kind::Refused) {
      log::warn(kTarget, "user-data request refused", "id", request_id, "error",
                result.error().describe());
      return std::unexpected(Failure{engine::ERROR_CODE_FAIL_INVARIANT});
    }
    log::error(kTarget, "user-data store failed", "id", request_id, "error",
               result.error().describe());
    return std::unexpected(Failure{engine::ERROR_CODE_FAIL_IO, result.error().describe()});
  }
  // A handler can succeed and still leave the result unset; that becomes an internal error, so the
  // caller does not get an empty response.
  if (result->result_case() == engine::UserDataResponse::RESULT_NOT_SET) {
    log::error(kTarget, "user-data method not served", "id", request_id, "method",
               static_cast<int>(request.method_case()));
    return std::unexpected(Failure{engine::ERROR_CODE_FAIL_INTERNAL});
  }
  return std::move(*result);
}

}  // namespace hoana::userdata::service
