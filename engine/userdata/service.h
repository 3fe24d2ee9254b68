// The user-data service as the engine's entry calls it: the response payload, or the error
// code that the entry answers (refusals and store failures are logged here).
#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "protos/common.pb.h"
#include "protos/userdata.pb.h"

namespace hoana::userdata::service {

struct Failure {
  engine::ErrorCode code;
  // For a store failure, its text (which file, and how it failed); empty otherwise.
  std::string store_failure = {};
  bool operator==(const Failure&) const = default;
};

std::expected<engine::UserDataResponse, Failure> answer(const engine::UserDataRequest& request,
                                                        std::uint64_t request_id);

}  // namespace hoana::userdata::service
