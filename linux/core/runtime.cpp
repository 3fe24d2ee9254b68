/*
 * Builds the process's runtime along one path: the user's directories are opened into a setup, its
 * settings and store fill the desktop runtime's parts, and the finished object is handed out as a
 * shared pointer. The environment road only resolves real directories and installs the launcher
 * before joining that path. Draining goes to the process-wide user data handle, not to a member of
 * the runtime it is called on.
 */
#include "linux/core/runtime.h"

#include <chrono>

#include "desktop/core/engine/dictionary_version.h"
#include "desktop/storage/directory.h"
#include "engine/log/log.h"
#include "engine/userdata/handle.h"
#include "linux/core/launch_seam.h"
#include "linux/core/user_setup.h"
#include "linux/platform/launcher.h"
#include "linux/platform/locale.h"

namespace hoana::linux_core::runtime {
namespace {

constexpr std::string_view kTarget = "hoana_linux_core::runtime";

}  // namespace

std::uint32_t dictionary_version() {
  return desktop_core::dictionary_artifacts::dictionary_version(
      desktop_core::dictionary_artifacts::kProgramVersion);
}

bool Runtime::drain_stores() {
  using namespace std::chrono_literals;
  return userdata::handle::UserDataHandle::instance().drain(2s);
}

std::shared_ptr<Runtime> Runtime::probe() {
  // The programs' runtime: global actions start the real settings program from here on.
  launch_seam::install(
      {&linux_platform::launcher::open_settings, &linux_platform::launcher::toggle_tps_keyboard});
  return from_directories(linux_platform::paths::UserDirectories::resolve(),
                          linux_platform::paths::dictionaries_directory());
}

std::shared_ptr<Runtime> Runtime::from_directories(
    const std::optional<linux_platform::paths::UserDirectories>& user,
    const std::filesystem::path& dictionaries) {
  UserSetup setup = open_user_setup(user);
  // Logged before the moves below: once the settings store is moved into the parts, the null test
  // here could no longer tell whether there was one.
  log::info(kTarget, "runtime.probe", "settings", setup.settings_store != nullptr, "learning",
            setup.data_directory.has_value(), "dictionaries",
            desktop_storage::directory::display(dictionaries));
  desktop_core::runtime::DesktopRuntime::Parts parts;
  parts.data_directory = setup.data_directory;
  parts.settings = setup.settings;
  // Captures its own copy of the path, because the parameter is only a reference and the function
  // is kept in the parts beyond this call.
  parts.dictionaries_directory = [dictionaries]() -> std::optional<std::filesystem::path> {
    return dictionaries;
  };
  parts.locale = [] { return linux_platform::locale::system_locale(); };
  parts.settings_store = std::move(setup.settings_store);
  parts.dictionary_version = dictionary_version();
  parts.platform = desktop_core::DesktopPlatform::Linux;
  return std::make_shared<Runtime>(std::move(parts), std::move(setup.config_directory),
                                   dictionaries);
}

}  // namespace hoana::linux_core::runtime
