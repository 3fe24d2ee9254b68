/*
 * Checks the launcher on two levels. Some tests start the real probe program and watch its report
 * file, its /proc entry and the reaper thread; others swap in capture, which records the command
 * and returns g_answer without starting anything. The fixture gives the probe a folder to report
 * into, and its TearDown restores the real start and clears the environment. Since child and
 * reaper run on their own, results of a real start are awaited with eventually.
 */
#include "linux/platform/launcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "linux/platform/paths.h"

namespace hoana::linux_platform::launcher {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Polls for at most five seconds: the child and its reaper run on their own schedule.
template <typename Condition>
bool eventually(Condition condition) {
  // The steady clock keeps the limit at five seconds even if the system time is changed meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A process that is gone (or a zombie, when nobody waited for it).
std::optional<char> process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // Once the process has been waited for, its /proc entry is gone and the read fails. A zombie
  // still has one, with state Z.
  if (!std::getline(stat, line)) return std::nullopt;
  // The line reads pid, name in parentheses, state, and the name may itself hold spaces or
  // parentheses. The last one is therefore the right anchor: in "42 (a) b) S 1" it is at index 8
  // and the state at 10.
  const auto close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return std::nullopt;
  return line[close + 2];
}

std::vector<std::string> thread_names() {
  std::vector<std::string> names;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::string name;
    // A thread that ends between the listing and this read leaves the name empty, which matches no
    // reaper.
    std::getline(std::ifstream(task.path() / "comm"), name);
    names.push_back(name);
  }
  return names;
}

class SettingsLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid keeps tests that run in parallel processes out of each other's folder.
    root_ = fs::temp_directory_path() / ("sowlan-launcher-" + std::to_string(getpid()));
    fs::create_directories(root_);
    ::setenv("SOWLAN_PROBE_OUT", report().c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("SOWLAN_PROBE_OUT");
    ::unsetenv("SOWLAN_PROBE_HOLD");
    // Puts spawn_child back, whichever replacement the test installed.
    replace_spawn(nullptr);
    fs::remove_all(root_);
  }
  fs::path report() const { return root_ / "report"; }
  static fs::path probe() { return LAUNCH_PROBE; }

  fs::path root_;
};

// Captures what the launcher asked to start, and answers with a chosen result.
std::vector<Command> g_started;
std::expected<pid_t, int> g_answer = std::unexpected(ENOENT);
std::expected<pid_t, int> capture(const Command& command) {
  g_started.push_back(command);
  return g_answer;
}

TEST_F(SettingsLauncher, ChildGetsExactlyItsArgumentsAndOnlyTheStandardStreams) {
  // A descriptor without close-on-exec, as a library might leave one: it must stay here.
  const int leaked = ::open("/dev/null", O_RDONLY);
  // The child's descriptors are closed from 3 upward, so a lower number here would not test that.
  ASSERT_GE(leaked, 3);
  struct Case {
    const char* name;
    Command command;
    std::string arguments;
  };
  const Case cases[] = {
      {"about pane", {probe(), {"--pane", "about"}}, "arg --pane\narg about\n"},
      {"last pane", {probe(), {}}, ""},
      {"keyboard", {probe(), {"--tps-keyboard"}}, "arg --tps-keyboard\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the report of the previous case would end the wait at once and be read in
    // place of the new one.
    fs::remove(report());
    ASSERT_TRUE(spawn_detached(c.command, "settings"));
    ASSERT_TRUE(eventually([&] { return fs::exists(report()); }));
    // The probe renames a finished file into place, so a report that exists is complete. A
    // descriptor that slipped through would add another fd line.
    EXPECT_EQ(read_file(report()), c.arguments + "fd 0\nfd 1\nfd 2\n");
  }
  ::close(leaked);
}

TEST_F(SettingsLauncher, PaneSelectsTheArguments) {
  g_started.clear();
  // A made-up pid: the reaper's waitpid fails with ECHILD when it is no child of this process, and
  // the thread then ends.
  g_answer = 42;
  replace_spawn(&capture);
  EXPECT_TRUE(open_settings_at("/opt/settings", "about"));
  EXPECT_TRUE(open_settings(std::nullopt));
  EXPECT_TRUE(toggle_tps_keyboard());
  // Stops the test here when a launch is missing, since the lines below index the vector.
  ASSERT_EQ(g_started.size(), 3u);
  EXPECT_EQ(g_started[0].program, fs::path("/opt/settings"));
  EXPECT_EQ(g_started[0].arguments, (std::vector<std::string>{"--pane", "about"}));
  EXPECT_EQ(g_started[1].program, paths::settings_binary());
  EXPECT_TRUE(g_started[1].arguments.empty());
  EXPECT_EQ(g_started[2].program, paths::settings_binary());
  EXPECT_EQ(g_started[2].arguments, (std::vector<std::string>{"--tps-keyboard"}));
}

TEST_F(SettingsLauncher, MissingProgramIsRecordedAndReportsFalse) {
  log::ScopedCapture capture_log;
  // This goes through the real start: posix_spawn returns the error for a missing program, so no
  // child is left to collect.
  EXPECT_FALSE(open_settings_at(root_ / "absent", "about"));
  const auto records = capture_log.events("launch.settings_failed");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, log::Level::Error);
  EXPECT_EQ(*records[0].field("program"), "\"" + (root_ / "absent").string() + "\"");
  EXPECT_NE(records[0].field("error"), nullptr);

  // The keyboard toggle goes the same way through the seam.
  g_answer = std::unexpected(EACCES);
  replace_spawn(&capture);
  EXPECT_FALSE(toggle_tps_keyboard());
  EXPECT_EQ(capture_log.events("launch.tps_keyboard_failed").size(), 1u);
}

TEST_F(SettingsLauncher, UrlsOnlyOverHttpThroughTheSystemOpener) {
  g_answer = 42;
  struct Case {
    std::string url;
    bool opened;
  };
  // The link with a space must arrive as one argument, as no shell splits it. "--help" would reach
  // the opener as an option, and the empty text has no scheme at all.
  const Case cases[] = {
      {"https://example.org/a?b=c d", true}, {"http://example.org", true},
      {"file:///etc/passwd", false},         {"--help", false},
      {"javascript:alert(1)", false},        {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    g_started.clear();
    // The real opener must not run here, even for a link that is wrongly let through.
    replace_spawn(&capture);
    log::ScopedCapture capture_log;
    EXPECT_EQ(open_url(c.url), c.opened);
    if (c.opened) {
      ASSERT_EQ(g_started.size(), 1u);
      EXPECT_EQ(g_started[0].program, fs::path("/usr/bin/xdg-open"));
      EXPECT_EQ(g_started[0].arguments, std::vector<std::string>{c.url});
    } else {
      EXPECT_TRUE(g_started.empty());
      EXPECT_EQ(capture_log.events("launch.xdg-open_refused").size(), 1u);
    }
  }
}

TEST_F(SettingsLauncher, ChildThatExitsAtOnceLeavesNoZombie) {
  ::unsetenv("SOWLAN_PROBE_OUT");
  // Record the pid the real start returned.
  static pid_t started = 0;
  // The lambda captures nothing, so it converts to a SpawnFunction, and it can still write started
  // because that variable is static. The write happens before spawn_detached returns.
  replace_spawn([](const Command& command) {
    auto child = spawn_child(command);
    if (child) started = *child;
    return child;
  });
  ASSERT_TRUE(spawn_detached({probe(), {}}, "settings"));
  ASSERT_GT(started, 0);
  // A child nobody waited for would stay in state Z, so the entry disappears only once the reaper
  // has collected it.
  EXPECT_TRUE(eventually([] { return !process_state(started).has_value(); }))
      << "state " << process_state(started).value_or('?');
}

TEST_F(SettingsLauncher, ReaperThreadIsNamedAndEndsWithTheChild) {
  const fs::path release = root_ / "release";
  ::setenv("SOWLAN_PROBE_HOLD", release.c_str(), 1);
  const auto reapers = [] {
    const auto names = thread_names();
    return std::count(names.begin(), names.end(), "hoana-reap");
  };
  // The probe waits until the release file exists, which keeps the child alive long enough for its
  // reaper to be seen.
  ASSERT_TRUE(spawn_detached({probe(), {}}, "settings"));
  EXPECT_TRUE(eventually([&] { return reapers() == 1; }));
  // The temporary stream creates the file and closes it at the end of this statement, which lets
  // the probe exit.
  std::ofstream(release).put('x');
  EXPECT_TRUE(eventually([&] { return reapers() == 0; }));
}

}  // namespace
}  // namespace hoana::linux_platform::launcher
