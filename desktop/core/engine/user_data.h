// Typed clients of the user-data service; sent with no settings snapshot and generation 0.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "desktop/core/platform.h"
#include "protos/userdata.pb.h"

namespace hoana::desktop_core::engine::user_data {

// The result of the answer's user-data payload; nothing when no answer came, the payload was
// another service's or it held no result.
std::optional<hoana::engine::UserDataResponse> user_data(hoana::engine::UserDataRequest method,
                                                         std::string_view operation);

// Asks the service to open the four stores under the directory, in the background; true when
// it answered that it did.
bool open(const std::filesystem::path& directory, DesktopPlatform platform);

}  // namespace hoana::desktop_core::engine::user_data
