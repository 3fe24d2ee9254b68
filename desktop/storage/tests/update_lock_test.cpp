/*
 * Exercises the lock file that SettingsFileStore takes around an update: its removal with the
 * guard, the ten-second staleness limit in both directions, a stale lock that cannot be unlinked,
 * and contention with a child process. The staleness tests inject StillClock, so the age of a lock
 * is exact and pauses are counted; the contention test waits in real time and keeps in step with
 * the child through two pipes.
 */
#include "desktop/storage/update_lock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "desktop/core/settings/setting_keys.h"
#include "desktop/storage/settings_file_store.h"
#include "desktop/storage/tests/settings_files.h"
#include "engine/log/log.h"

namespace hoana::desktop_storage::settings_file {
namespace {

using namespace std::chrono_literals;
using desktop_core::settings::document::kAutoSpaceEnabled;
using testing::TempDir;
namespace fs = std::filesystem;

// A clock that stands still at `now` and counts the pauses instead of sleeping them.
struct StillClock {
  std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
  int pauses = 0;

  StoreClock clock() {
    StoreClock c;
    // Both lambdas capture `this`, so the StillClock has to stay in place and outlive the store
    // that uses its clock.
    c.now = [this] { return now; };
    c.sleep = [this](std::chrono::milliseconds pause) {
      EXPECT_EQ(pause, 20ms);
      ++pauses;
    };
    return c;
  }
};

TEST(SettingsFileStoreLock, HeldWhileTheGuardLives) {
  TempDir dir;
  const SettingsFileStore store(dir / "sowlan");
  {
    auto lock = store.lock_for_update();
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(lock->path(), store.lock_path());
    EXPECT_TRUE(fs::is_regular_file(store.lock_path()));
    EXPECT_EQ(fs::file_size(store.lock_path()), 0u);
    // The move clears the path in the source, so of the two guards leaving this scope only `moved`
    // unlinks the file.
    UpdateLock moved = std::move(*lock);
    EXPECT_TRUE(fs::exists(store.lock_path()));
  }
  EXPECT_FALSE(fs::exists(store.lock_path()));
}

TEST(SettingsFileStoreLock, StaleMoreThanTenSecondsAwayEitherWay) {
  struct Case {
    const char* label;
    // Subtracted from the clock's now, so a negative age dates the lock in the future.
    std::chrono::nanoseconds age;
    bool taken;
  };
  const Case cases[] = {
      {"10.5 s old", 10500ms, true},
      {"10 s and 1 ns old", 10s + 1ns, true},
      {"exactly 10 s old", 10s, false},
      {"5 s in the future", -5s, false},
      {"exactly 10 s in the future", -10s, false},
      {"10.5 s in the future", -10500ms, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    StillClock still;
    const SettingsFileStore store(dir.path(), still.clock());
    testing::write_file(store.lock_path(), "");
    // The 1 ns case survives this cast where system_clock ticks in nanoseconds; coarser ticks
    // would round it to exactly 10 s.
    testing::set_modified(
        store.lock_path(),
        still.now - std::chrono::duration_cast<std::chrono::system_clock::duration>(c.age));
    log::ScopedCapture capture;
    auto lock = store.lock_for_update();
    if (c.taken) {
      ASSERT_TRUE(lock.has_value());
      // A stale lock is unlinked and creation retried at once, without a pause or a counted
      // attempt.
      EXPECT_EQ(still.pauses, 0);
      const auto stale = capture.events("settings.lock_stale");
      ASSERT_EQ(stale.size(), 1u);
      EXPECT_EQ(stale[0].level, log::Level::Warn);
      EXPECT_EQ(*stale[0].field("path"), store.lock_path().string());
    } else {
      ASSERT_FALSE(lock.has_value());
      // The 50 attempts have pauses only between them, since the last one returns before sleeping:
      // 49 pauses.
      EXPECT_EQ(still.pauses, 49);
      EXPECT_EQ(lock.error().kind(), SettingsFileError::Kind::Write);
      EXPECT_EQ(lock.error().describe(),
                "could not write " + store.lock_path().string() + ": " +
                    std::make_error_code(std::errc::file_exists).message());
      EXPECT_TRUE(capture.events("settings.lock_stale").empty());
      EXPECT_TRUE(fs::exists(store.lock_path()));
    }
  }
}

TEST(SettingsFileStoreLock, StaleLockThatCannotBeRemovedEndsTheWait) {
  TempDir dir;
  StillClock still;
  const SettingsFileStore store(dir.path(), still.clock());
  // A directory in the lock's place: creating fails with "exists", removing fails for ever.
  fs::create_directory(store.lock_path());
  testing::set_modified(store.lock_path(), still.now - 1h);
  log::ScopedCapture capture;
  auto lock = store.lock_for_update();
  ASSERT_FALSE(lock.has_value());
  EXPECT_EQ(lock.error().kind(), SettingsFileError::Kind::Write);
  EXPECT_EQ(lock.error().path(), store.lock_path());
  EXPECT_EQ(
      lock.error().describe().rfind("could not write " + store.lock_path().string() + ": ", 0), 0u);
  EXPECT_EQ(still.pauses, 49);
  // The lock stays an hour old, so each of the 50 refused attempts finds it stale and warns again.
  EXPECT_EQ(capture.events("settings.lock_stale").size(), 50u);
  EXPECT_TRUE(fs::is_directory(store.lock_path()));
}

// The lock file is created by a child process that holds it until a byte arrives on `release`,
// or for at most `hold`, then removes it.
pid_t hold_lock_in_child(const fs::path& lock_path, int release, std::chrono::milliseconds hold,
                         int ready[2]) {
  const pid_t child = ::fork();
  // The child leaves through _exit, so its copy of the parent's TempDir runs no destructor and the
  // directory stays for the parent.
  if (child == 0) {
    testing::write_file(lock_path, "");
    char byte = 1;
    (void)!::write(ready[1], &byte, 1);
    pollfd until = {release, POLLIN, 0};
    // A result of 1 means the byte is there; it is consumed so that a later child on the same pipe
    // does not find it. On a timeout poll gives 0 and nothing is read.
    if (::poll(&until, 1, static_cast<int>(hold.count())) == 1) (void)!::read(release, &byte, 1);
    ::unlink(lock_path.c_str());
    ::_exit(0);
  }
  // Blocks until the child has created the lock file; without this the parent could take the lock
  // first.
  char byte = 0;
  (void)!::read(ready[0], &byte, 1);
  return child;
}

TEST(SettingsFileStoreLock, LiveLockHeldByAnotherProcess) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  int release[2];
  ASSERT_EQ(::pipe(release), 0);

  // Held until the edit has given up, after about one second, however slowly its pauses pass.
  pid_t child = hold_lock_in_child(store.lock_path(), release[0], 60s, ready);
  const auto start = std::chrono::steady_clock::now();
  bool edited = false;
  auto result = store.update_document([&](auto&) { edited = true; });
  const auto waited = std::chrono::steady_clock::now() - start;
  char byte = 1;
  ASSERT_EQ(::write(release[1], &byte, 1), 1);
  // The first child is reaped before the second starts, so its unlink cannot remove the second
  // child's lock file.
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error()->describe().rfind("could not write " + store.lock_path().string(), 0),
            0u);
  EXPECT_FALSE(edited);
  EXPECT_FALSE(fs::exists(store.path()));
  // 49 pauses of 20 ms make 980 ms; the bound sits a little below that.
  EXPECT_GE(waited, 900ms);

  // Held briefly: the edit waits for it and then goes through.
  child = hold_lock_in_child(store.lock_path(), release[0], 200ms, ready);
  // No byte is sent this time: the child's poll times out after 200 ms, about ten pauses, well
  // within the 50 attempts.
  result = store.update_document([](desktop_core::settings::document::SettingsDocument& d) {
    d.set_bool(kAutoSpaceEnabled, true);
  });
  EXPECT_TRUE(result.has_value());
  EXPECT_EQ(store.load()->revision(), 1u);
  ::waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

}  // namespace
}  // namespace hoana::desktop_storage::settings_file
