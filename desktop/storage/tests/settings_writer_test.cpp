/*
 * Checks how a SettingsWriter follows the settings file: refresh() returns true when the file's
 * content differs from the current snapshot and false otherwise. The first test walks one file
 * through several states, each step relying on the snapshot left by the one before, then puts a
 * second writer over the same LiveSettings. The second test uses a detached writer.
 */
#include "desktop/storage/settings_writer.h"

#include <gtest/gtest.h>

#include "desktop/storage/tests/settings_files.h"

namespace hoana::desktop_storage::settings_writer {
namespace {

using settings_file::SettingsFileStore;
using testing::replace_file;
using testing::TempDir;

TEST(SettingsWriter, RefreshTellsWhetherTheSnapshotChanged) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  testing::write_file(store.path(), "{\"revision\": 1}");
  auto live = std::make_shared<LiveSettings>(store);
  SettingsWriter writer(live);
  EXPECT_EQ(writer.current()->revision(), 1u);
  EXPECT_FALSE(writer.text().has_value());
  EXPECT_FALSE(writer.refresh());

  // Touched only: the same content keeps the snapshot.
  replace_file(store.path(), "{\"revision\": 1}");
  // An hour ahead, so the modification time surely differs from the first file's; the false below
  // then shows that content decides.
  testing::set_modified(store.path(), std::chrono::system_clock::now() + std::chrono::hours(1));
  EXPECT_FALSE(writer.refresh());

  replace_file(store.path(), "{\"revision\": 2}");
  EXPECT_TRUE(writer.refresh());
  EXPECT_EQ(writer.current()->revision(), 2u);
  EXPECT_FALSE(writer.refresh());

  // Same revision, other entries: a change as well.
  replace_file(store.path(), "{\"revision\": 2, \"values\": {\"a\": 1}}");
  EXPECT_TRUE(writer.refresh());

  // Built on the same `live`, so it starts from the snapshot the first writer has already
  // refreshed.
  SettingsWriter shared = SettingsWriter::over(SharedLive{live}, "pane");
  EXPECT_EQ(shared.current(), writer.current());
  EXPECT_EQ(shared.text(), "pane");
  EXPECT_FALSE(shared.refresh());
}

TEST(SettingsWriter, DetachedNeverChanges) {
  SettingsWriter writer = SettingsWriter::over(Detached{}, std::nullopt);
  EXPECT_EQ(*writer.current(), settings_file::SettingsDocument());
  EXPECT_FALSE(writer.refresh());
  EXPECT_FALSE(writer.refresh());
}

}  // namespace
}  // namespace hoana::desktop_storage::settings_writer
