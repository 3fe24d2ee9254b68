/*
 * Builds runtimes from given directories or from the environment, and checks the paths, the
 * settings store, the probe record and the launcher they end up with. Captures begin before the
 * runtime is built, as the probe record is written during construction. Some tests change
 * process-wide state, namely environment variables, the spawn function and the launch seam.
 */
#include "linux/core/runtime.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "linux/core/launch_seam.h"
#include "linux/core/tests/temp_root.h"
#include "linux/platform/launcher.h"

namespace hoana::linux_core::runtime {
namespace {

namespace fs = std::filesystem;
using desktop_core::settings::document::SettingsDocument;
using desktop_core::strings::DisplayLanguage;

using LinuxRuntime = testing::TempRootTest;

TEST_F(LinuxRuntime, DictionaryVersionIsThatOfTheProgram) {
  EXPECT_EQ(dictionary_version(), 30800u);
}

TEST_F(LinuxRuntime, TokensStartAtOne) {
  auto runtime = Runtime::from_directories(
      linux_platform::paths::UserDirectories{root_ / "c", root_ / "d"}, root_ / "dict");
  EXPECT_EQ(runtime->take_token().value, 1u);
  EXPECT_EQ(runtime->take_token().value, 2u);
}

TEST_F(LinuxRuntime, FromDirectoriesFillsTheDesktopRuntime) {
  log::ScopedCapture capture;
  auto runtime = Runtime::from_directories(
      linux_platform::paths::UserDirectories{root_ / "c" / "sowlan", root_ / "d" / "sowlan"},
      root_ / "dict");
  EXPECT_EQ(runtime->config_directory, root_ / "c" / "sowlan");
  EXPECT_EQ(runtime->desktop.data_directory(), root_ / "d" / "sowlan");
  EXPECT_EQ(runtime->dictionaries_directory, root_ / "dict");
  // Building the runtime does not yet build the coordinator.
  EXPECT_FALSE(runtime->desktop.coordinator_if_built());
  // The store and the provider share the file: an edit shows on the next read.
  runtime->desktop.update_settings("test", [](SettingsDocument& document) {
    document.set_raw("candidateLayout", "horizontal");
  });
  EXPECT_EQ(runtime->desktop.settings()->current()->raw_string("candidateLayout"), "horizontal");
  EXPECT_TRUE(fs::exists(root_ / "c" / "sowlan" / "settings.json"));
  const auto probe = capture.events("runtime.probe");
  ASSERT_EQ(probe.size(), 1u);
  EXPECT_EQ(probe[0].text(),
            "runtime.probe settings=true learning=true dictionaries=" + (root_ / "dict").string());
}

TEST_F(LinuxRuntime, WithoutUserDirectoriesItDegrades) {
  log::ScopedCapture capture;
  auto runtime = Runtime::from_directories(std::nullopt, root_ / "dict");
  EXPECT_FALSE(runtime->config_directory);
  EXPECT_FALSE(runtime->desktop.data_directory());
  EXPECT_EQ(capture.events("runtime.no_user_directories").size(), 1u);
  // Without a store the edit is recorded and dropped: the settings read afterwards are still the
  // defaults, and the runtime stays usable.
  runtime->desktop.update_settings("test", [](SettingsDocument& document) {
    document.set_raw("candidateLayout", "horizontal");
  });
  EXPECT_EQ(capture.events("settings.no_store").size(), 1u);
  EXPECT_EQ(*runtime->desktop.settings()->current(), SettingsDocument());
  const auto probe = capture.events("runtime.probe");
  ASSERT_EQ(probe.size(), 1u);
  EXPECT_EQ(*probe[0].field("settings"), "false");
  EXPECT_EQ(*probe[0].field("learning"), "false");
}

TEST_F(LinuxRuntime, ProbeReadsTheEnvironment) {
  ::setenv("HOME", root_.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("XDG_DATA_HOME", (root_ / "xdg-data").c_str(), 1);
  ::setenv("SOWLAN_DATA_DIR", (root_ / "share").c_str(), 1);
  ::setenv("LANG", "en_US.UTF-8", 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  // With XDG_CONFIG_HOME unset, the configuration goes under .config in HOME, while the data
  // directory follows XDG_DATA_HOME. Probing also creates both directories. The dictionaries are
  // looked for in a subdirectory of SOWLAN_DATA_DIR.
  auto runtime = Runtime::probe();
  EXPECT_EQ(runtime->config_directory, root_ / ".config" / "sowlan");
  EXPECT_TRUE(fs::is_directory(root_ / ".config" / "sowlan"));
  EXPECT_EQ(runtime->desktop.data_directory(), root_ / "xdg-data" / "sowlan");
  EXPECT_TRUE(fs::is_directory(root_ / "xdg-data" / "sowlan"));
  EXPECT_EQ(runtime->dictionaries_directory, root_ / "share" / "dictionaries");
  // The locale is read anew on every use.
  EXPECT_EQ(runtime->desktop.display_language(), DisplayLanguage::English);
  ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
  // LC_ALL takes precedence over LANG, which still says English, and the same runtime notices the
  // change.
  EXPECT_EQ(runtime->desktop.display_language(), DisplayLanguage::Japanese);
}

TEST_F(LinuxRuntime, ProbeWithoutHomeStillBuilds) {
  ::unsetenv("HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("XDG_DATA_HOME", (root_ / "d").c_str(), 1);
  // Without HOME both user directories are given up, even though XDG_DATA_HOME alone would give a
  // data path, and nothing is created there.
  auto runtime = Runtime::probe();
  EXPECT_FALSE(runtime->config_directory);
  EXPECT_FALSE(runtime->desktop.data_directory());
  EXPECT_FALSE(fs::exists(root_ / "d" / "sowlan"));
}

std::vector<std::vector<std::string>> g_started;

// Notes the arguments and reports a failed start, so no process is run. The list is global because
// a plain function pointer cannot carry state.
std::expected<pid_t, int> record_start(const linux_platform::launcher::Command& command) {
  g_started.push_back(command.arguments);
  return std::unexpected(ENOENT);
}

TEST_F(LinuxRuntime, ProbeInstallsTheLauncherForGlobalActions) {
  ::setenv("HOME", root_.c_str(), 1);
  const auto previous = linux_platform::launcher::replace_spawn(&record_start);
  // Emptying the seam first proves that the launcher comes from the probe: the call before it
  // fails and starts nothing.
  launch_seam::install({});
  EXPECT_FALSE(launch_seam::open_settings("about"));
  EXPECT_TRUE(g_started.empty());
  // The returned runtime is dropped at once, so the installed launcher has to work without it.
  Runtime::probe();
  launch_seam::open_settings("about");
  launch_seam::toggle_tps_keyboard();
  // Both replacements are undone before the comparison, so that later tests do not launch through
  // them.
  linux_platform::launcher::replace_spawn(previous);
  launch_seam::install({});
  const std::vector<std::vector<std::string>> expected = {{"--pane", "about"}, {"--tps-keyboard"}};
  EXPECT_EQ(g_started, expected);
}

}  // namespace
}  // namespace hoana::linux_core::runtime
