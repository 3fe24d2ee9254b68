// What the user's directories give a process: where learning goes, and how the settings are read
// and written. Never fails: what cannot be had is absent and recorded.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "desktop/core/settings/provider.h"
#include "linux/platform/paths.h"

namespace hoana::linux_core::runtime {

struct UserSetup {
  // Created; absent without user directories or when it cannot be created.
  std::optional<std::filesystem::path> config_directory;
  std::optional<std::filesystem::path> data_directory;
  // Reloads the settings file when there is a configuration directory; else the defaults.
  std::shared_ptr<desktop_core::settings::SettingsProvider> settings;
  // Only with a configuration directory.
  std::unique_ptr<desktop_core::settings::SettingsStore> settings_store;
};

// Creates the directories and opens the settings, loading the file once.
UserSetup open_user_setup(const std::optional<linux_platform::paths::UserDirectories>& user);

}  // namespace hoana::linux_core::runtime
