/*
 * Picks the settings document a window follows and keeps it current. open() leaves `live` empty
 * when the configuration directory cannot be resolved or created, and refresh() then returns false
 * without reading anything. Otherwise `live` supplies each snapshot, and a load failure is kept
 * beside it as text. The data directory is prepared separately, and only for a window that has
 * `live`.
 */
#include "linux/settings/window_settings.h"

#include "desktop/core/engine/user_data.h"
#include "desktop/storage/directory.h"
#include "linux/platform/locale.h"
#include "linux/platform/paths.h"

namespace hoana::linux_settings::window {
namespace {

namespace settings_file = desktop_storage::settings_file;
using linux_platform::paths::UserDirectories;

constexpr std::string_view kNoConfigurationHome = "HOME / XDG_CONFIG_HOME";
constexpr std::string_view kNoDataHome = "HOME / XDG_DATA_HOME";

}  // namespace

WindowSettings WindowSettings::open() {
  WindowSettings settings;
  const std::optional<UserDirectories> directories = UserDirectories::resolve();
  if (!directories) {
    settings.problem = std::string(kNoConfigurationHome);
    return settings;
  }
  if (auto created = desktop_storage::directory::created(directories->config); !created) {
    settings.problem = created.error().describe();
    return settings;
  }
  settings.live = std::make_shared<settings_file::LiveSettings>(
      settings_file::SettingsFileStore(directories->config));
  // Replaces the default document even when the load failed; the failure is asked for afterwards,
  // once the load has been tried.
  settings.current = settings.live->refresh_if_changed();
  // Shown at once: otherwise the window shows defaults the input method does not use, and the
  // first change fails without a word of why.
  if (auto failure = settings.live->load_failure()) settings.note_failure(*failure);
  return settings;
}

void WindowSettings::note_failure(const desktop_storage::settings_file::SettingsFileError& error) {
  problem = error.describe();
  file_broken = error.holds_no_document();
}

bool WindowSettings::refresh() {
  if (!live) return false;
  std::shared_ptr<const SettingsDocument> latest = live->refresh_if_changed();
  // A broken file removed, or repaired to the document held, loads the same document.
  const bool repaired = file_broken && !live->load_failure();
  // Compares pointers, not contents. After a repair the pointers can be equal, yet true is still
  // returned so that the caller redraws the banner.
  if (latest == current && !repaired) return false;
  current = std::move(latest);
  // A problem noted with file_broken false stays: a new document alone does not clear it.
  if (repaired) {
    problem.reset();
    file_broken = false;
  }
  return true;
}

desktop_core::strings::DisplayLanguage WindowSettings::display_language() const {
  return current->effective_display_language(linux_platform::locale::system_locale());
}

std::optional<std::string> open_user_data(const WindowSettings& settings) {
  if (!settings.live) return std::string(kNoDataHome);
  const std::optional<UserDirectories> directories = UserDirectories::resolve();
  if (!directories) return std::string(kNoDataHome);
  auto created = desktop_storage::directory::created(directories->data);
  if (!created) return created.error().describe();
  (void)desktop_core::engine::user_data::open(*created, desktop_core::DesktopPlatform::Linux);
  return std::nullopt;
}

}  // namespace hoana::linux_settings::window
