// Asks the in-process engine to open the user-data stores in a directory, in the background.
#pragma once

#include <filesystem>

namespace hoana::linux_settings::window {

// Sends the request and does not examine the answer.
void open_user_data_stores(const std::filesystem::path& data_directory);

}  // namespace hoana::linux_settings::window
