/*
 * Runs open_user_setup against a temporary root and checks what is left when something is missing:
 * both directories available, no directories given, one path blocked by a plain file, and a
 * settings file that does not parse. The first three cases also capture the log, so that a lost
 * part is matched with its warning event. A capture is opened before the call whose records it
 * examines.
 */
#include "linux/core/user_setup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "desktop/core/settings/setting_keys.h"
#include "engine/log/log.h"
#include "linux/core/tests/temp_root.h"

namespace hoana::linux_core::runtime {
namespace {

namespace fs = std::filesystem;
using desktop_core::settings::document::SettingsDocument;

using LinuxRuntimeSetup = testing::TempRootTest;

TEST_F(LinuxRuntimeSetup, CreatesBothDirectoriesAndOpensTheFile) {
  log::ScopedCapture capture;
  auto setup = open_user_setup(linux_platform::paths::UserDirectories{root_ / "config" / "sowlan",
                                                                      root_ / "data" / "sowlan"});
  EXPECT_TRUE(fs::is_directory(root_ / "config" / "sowlan"));
  EXPECT_TRUE(fs::is_directory(root_ / "data" / "sowlan"));
  EXPECT_EQ(setup.data_directory, root_ / "data" / "sowlan");
  ASSERT_NE(setup.settings_store, nullptr);
  ASSERT_TRUE(setup.settings_store
                  ->update_document([](SettingsDocument& document) {
                    document.set_raw("candidateLayout", "horizontal");
                  })
                  .has_value());
  // The provider reads what the store wrote: both work on the same file.
  EXPECT_EQ(setup.settings->current()->raw_string("candidateLayout"), "horizontal");
  for (const auto& record : capture.records()) {
    // A record at Warn itself fails here: a setup that got both directories must not log the
    // warnings a lost part gives.
    EXPECT_GT(record.level, log::Level::Warn) << record.text();
  }
}

TEST_F(LinuxRuntimeSetup, WithoutUserDirectoriesUsesFixedDefaults) {
  log::ScopedCapture capture;
  auto setup = open_user_setup(std::nullopt);
  EXPECT_FALSE(setup.config_directory);
  EXPECT_FALSE(setup.data_directory);
  EXPECT_EQ(setup.settings_store, nullptr);
  EXPECT_EQ(*setup.settings->current(), SettingsDocument());
  const auto records = capture.events("runtime.no_user_directories");
  // Stops the test on a wrong count, since the next line would otherwise index an empty list.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, log::Level::Warn);
}

TEST_F(LinuxRuntimeSetup, AFileWhereADirectoryShouldBeDegradesThatPart) {
  // A plain file as the parent makes creating the directory below it fail whatever the
  // permissions, even for root.
  std::ofstream(root_ / "config") << "not a directory";
  std::ofstream(root_ / "data") << "not a directory";
  struct Case {
    const char* name;
    fs::path config;
    fs::path data;
    bool has_config;
    bool has_data;
    const char* event;
  };
  // Each row blocks one path and puts the other under a free parent, so exactly one part is lost:
  // in the first, config/sowlan fails while d/sowlan is created.
  const Case cases[] = {
      {"config", root_ / "config" / "sowlan", root_ / "d" / "sowlan", false, true,
       "runtime.no_config_directory"},
      {"data", root_ / "c" / "sowlan", root_ / "data" / "sowlan", true, false,
       "runtime.no_data_directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log::ScopedCapture capture;
    auto setup = open_user_setup(linux_platform::paths::UserDirectories{c.config, c.data});
    EXPECT_EQ(setup.config_directory.has_value(), c.has_config);
    EXPECT_EQ(setup.data_directory.has_value(), c.has_data);
    EXPECT_EQ(setup.settings_store != nullptr, c.has_config);
    ASSERT_NE(setup.settings, nullptr);
    EXPECT_EQ(capture.events(c.event).size(), 1u);
  }
}

TEST_F(LinuxRuntimeSetup, AnUnreadableSettingsFileGivesDefaults) {
  fs::create_directories(root_ / "c");
  // The directory itself is usable, so the store still exists; only the content falls back to
  // defaults.
  std::ofstream(root_ / "c" / "settings.json") << "{ not json";
  auto setup = open_user_setup(linux_platform::paths::UserDirectories{root_ / "c", root_ / "d"});
  EXPECT_EQ(*setup.settings->current(), SettingsDocument());
  EXPECT_NE(setup.settings_store, nullptr);
}

}  // namespace
}  // namespace hoana::linux_core::runtime
