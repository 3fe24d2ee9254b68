/*
 * Turns the user's optional directories into a UserSetup, trying each directory on its own so that
 * losing one leaves the other usable. The settings half then depends on the configuration
 * directory alone: with it, a provider and a store over the same directory; without it, a fixed
 * default document and no store. Callers can therefore use settings unchecked, but must test
 * settings_store for null.
 */
#include "linux/core/user_setup.h"

#include "desktop/storage/directory.h"
#include "desktop/storage/live_settings.h"
#include "desktop/storage/settings_file_store.h"
#include "engine/log/log.h"

namespace hoana::linux_core::runtime {
namespace {

constexpr std::string_view kTarget = "hoana_linux_core::runtime";

namespace directory = desktop_storage::directory;
namespace settings_file = desktop_storage::settings_file;

// The directory, or nothing with the warning; the explanation says what the user loses.
std::optional<std::filesystem::path> created_or_warn(const std::filesystem::path& path,
                                                     std::string_view event,
                                                     std::string_view explanation) {
  auto made = directory::created(path);
  if (made) return *made;
  log::warn(kTarget, event, "error", made.error().describe(), "note", explanation);
  return std::nullopt;
}

}  // namespace

UserSetup open_user_setup(const std::optional<linux_platform::paths::UserDirectories>& user) {
  UserSetup setup;
  if (!user) {
    log::warn(kTarget, "runtime.no_user_directories", "note",
              "HOME unset; shipped defaults, no learning");
  } else {
    setup.config_directory =
        created_or_warn(user->config, "runtime.no_config_directory", "shipped defaults");
    setup.data_directory = created_or_warn(user->data, "runtime.no_data_directory", "no learning");
  }
  if (setup.config_directory) {
    // The provider gets its own SettingsFileStore, separate from the one handed out below; both
    // must be given the same directory, or saved changes would not reach the provider.
    setup.settings = std::make_shared<settings_file::LiveSettings>(
        settings_file::SettingsFileStore(*setup.config_directory));
    setup.settings_store =
        std::make_unique<settings_file::SettingsFileStore>(*setup.config_directory);
  } else {
    setup.settings = std::make_shared<desktop_core::settings::StaticSettingsProvider>(
        desktop_core::settings::document::SettingsDocument());
  }
  return setup;
}

}  // namespace hoana::linux_core::runtime
