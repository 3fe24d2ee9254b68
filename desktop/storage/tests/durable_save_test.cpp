// Checks that a save flushes the new file before the rename and the directory after it. The
// test binary defines fsync itself, so the store's calls land here and are recorded before
// they are passed on to the system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "desktop/storage/settings_file_store.h"
#include "desktop/storage/tests/settings_files.h"

namespace {

struct SyncCall {
  bool directory = false;
  std::string target;
  std::string settings_then;  // what the settings file held when the call was made
};

std::mutex g_mutex;
const std::filesystem::path* g_watched = nullptr;
std::vector<SyncCall> g_calls;

}  // namespace

extern "C" int fsync(int fd) {
  {
    std::lock_guard lock(g_mutex);
    if (g_watched != nullptr) {
      struct stat st {};
      ::fstat(fd, &st);
      char target[PATH_MAX] = {};
      const std::string link = "/proc/self/fd/" + std::to_string(fd);
      const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
      g_calls.push_back({S_ISDIR(st.st_mode), std::string(target, n > 0 ? n : 0),
                         hoana::desktop_storage::testing::read_file(*g_watched)});
    }
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace hoana::desktop_storage::settings_file {
namespace {

TEST(SettingsFileStoreDurability, FlushesTheFileThenTheDirectory) {
  testing::TempDir dir;
  const SettingsFileStore store(dir.path());
  testing::write_file(store.path(), "old");
  const std::filesystem::path temporary =
      store.temporary_path(SettingsFileStore::next_save_sequence());
  {
    std::lock_guard lock(g_mutex);
    g_watched = &store.path();
    g_calls.clear();
  }
  SettingsDocument d(7, {});
  ASSERT_TRUE(store.save(d).has_value());
  std::lock_guard lock(g_mutex);
  g_watched = nullptr;

  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_FALSE(g_calls[0].directory);
  EXPECT_EQ(g_calls[0].target, temporary.string());
  EXPECT_EQ(g_calls[0].settings_then, "old");  // flushed before it replaced the file
  EXPECT_TRUE(g_calls[1].directory);
  EXPECT_EQ(g_calls[1].target, std::filesystem::canonical(dir.path()).string());
  EXPECT_EQ(g_calls[1].settings_then, d.to_json());
}

}  // namespace
}  // namespace hoana::desktop_storage::settings_file
