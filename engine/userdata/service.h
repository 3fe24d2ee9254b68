// The user-data service as the engine's entry calls it: the response payload, or the error
// code that the entry answers (refusals and store failures are logged here).
#pragma once

#include <cstdint>
#include <expected>

#include "protos/common.pb.h"
#include "protos/userdata.pb.h"

namespace hoana::userdata::service {

std::expected<engine::UserDataResponse, engine::ErrorCode> answer(
    const engine::UserDataRequest& request, std::uint64_t request_id);

}  // namespace hoana::userdata::service
