// A private home for each test: HOME in a temporary directory, no XDG variables, English.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "desktop/storage/tests/settings_files.h"

namespace hoana::linux_settings::testing {

using desktop_storage::testing::read_file;
using desktop_storage::testing::replace_file;
using desktop_storage::testing::TempDir;
using desktop_storage::testing::write_file;

class SettingsHome {
 public:
  SettingsHome() {
    ::setenv("HOME", home_.path().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "en_US.UTF-8", 1);
  }

  const std::filesystem::path& path() const { return home_.path(); }
  std::filesystem::path config() const { return home_ / ".config" / "sowlan"; }
  std::filesystem::path settings_file() const { return config() / "settings.json"; }
  std::filesystem::path lock_file() const { return config() / "settings.json.lock"; }
  std::filesystem::path data() const { return home_ / ".local" / "share" / "sowlan"; }

  // Writes settings.json as another process would, through a rename.
  void write_settings(std::string_view json) const {
    std::filesystem::create_directories(config());
    replace_file(settings_file(), json);
  }

 private:
  TempDir home_;
};

}  // namespace hoana::linux_settings::testing
