// Runs the built program, as the IBus daemon would, with an environment of the test's choosing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "linux/ibus/tests/child_process.h"

namespace {

namespace fs = std::filesystem;
using hoana::linux_ibus::testing::Outcome;

// The program's path goes in at the front as the first argument, so tests list just what follows
// it. Both lists are taken by value, so the insertion leaves a test's own list as it was and one
// list can serve several runs.
Outcome run(std::vector<std::string> args, std::vector<std::string> environment) {
  args.insert(args.begin(), SOWLAN_ENGINE_PROGRAM);
  return hoana::linux_ibus::testing::run(std::move(args), std::move(environment));
}

class StartupCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process reuse the path, so whatever an interrupted earlier test left there is cleared before
    // the directories are made.
    root_ = fs::temp_directory_path() / ("startup-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    // Just the home directory is made here. The config and data directories must stay absent,
    // because expect_nothing_made takes their existence as the program's doing.
    fs::create_directories(home());
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path home() const { return root_ / "home"; }
  // Every directory the runtime would make lives under the temp HOME or these XDG dirs.
  std::vector<std::string> user_dirs() const {
    return {"HOME=" + home().string(), "XDG_CONFIG_HOME=" + (root_ / "config").string(),
            "XDG_DATA_HOME=" + (root_ / "data").string()};
  }
  // SetUp makes the home directory, so it is checked for being empty, while the other two are
  // checked for not existing.
  void expect_nothing_made() const {
    EXPECT_TRUE(fs::is_empty(home()));
    EXPECT_FALSE(fs::exists(root_ / "config"));
    EXPECT_FALSE(fs::exists(root_ / "data"));
  }
  std::string write_socket_file(const std::string& text) const {
    const fs::path path = root_ / "socket";
    // The stream is a temporary, closed at the end of this statement, so the text is on file
    // before a child process is given the path.
    std::ofstream(path) << text;
    return path.string();
  }

  fs::path root_;
};

TEST_F(StartupCommandLine, VersionAnywhereEndsTheProgram) {
  const std::vector<std::vector<std::string>> lines = {
      {"--version"}, {"--ibus", "--version"}, {"--version", "--ibus"}, {"x", "y", "--version"}};
  for (const auto& args : lines) {
    SCOPED_TRACE(args.back());
    // A set but unreadable socket file shows that nothing is looked at.
    auto environment = user_dirs();
    environment.push_back("IBUS_ADDRESS_FILE=" + (root_ / "missing").string());
    const Outcome o = run(args, environment);
    EXPECT_EQ(o.out, "3.8.0\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
    expect_nothing_made();
  }
  // An empty environment shows that the version needs neither a home nor a display.
  const Outcome bare = run({"--version"}, {});
  EXPECT_EQ(bare.out, "3.8.0\n");
  EXPECT_EQ(bare.status, 0);
}

TEST_F(StartupCommandLine, LookalikesAreIgnoredAndDiscoveryRuns) {
  for (const std::string arg :
       {"--Version", "-version", "--versions", "-V", "--version=1", " --version"}) {
    SCOPED_TRACE(arg);
    // With a display but no home, discovery stops at the missing config directory. That message,
    // in place of the version, shows the argument was not taken for --version.
    const Outcome o = run({"--ibus", arg}, {"DISPLAY=:0"});
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "ibus-engine-sowlan: no XDG_CONFIG_HOME and no HOME to find the ibus socket file "
              "under\n");
    EXPECT_EQ(o.status, 1);
  }
}

TEST_F(StartupCommandLine, FailedDiscoveryPrintsOneLineAndMakesNothing) {
  const std::string missing = (root_ / "missing").string();
  const std::string no_address = write_socket_file("IBUS_DAEMON_PID=1\n");
  const std::string dead = (root_ / "dead").string();
  // This file has an address but no IBUS_DAEMON_PID line, and the last case below expects that to
  // be reported as pid 0.
  std::ofstream(dead) << "IBUS_ADDRESS=unix:path=/nowhere\n";
  struct Case {
    std::vector<std::string> environment;
    std::string line;
  };
  const Case cases[] = {
      {{"HOME=" + home().string(), "XDG_DATA_HOME=" + (root_ / "data").string()},
       "no display: neither WAYLAND_DISPLAY nor DISPLAY is set"},
      {{"DISPLAY=:0", "XDG_CONFIG_HOME=relative", "XDG_DATA_HOME=" + (root_ / "data").string()},
       "no XDG_CONFIG_HOME and no HOME to find the ibus socket file under"},
      {{"IBUS_ADDRESS_FILE=" + missing},
       "could not read the ibus socket file " + missing +
           ": No such file or directory (os error 2)"},
      {{"IBUS_ADDRESS_FILE=" + no_address},
       "the ibus socket file " + no_address + " names no IBUS_ADDRESS"},
      {{"IBUS_ADDRESS_FILE=" + dead},
       "the ibus daemon (pid 0) named by " + dead + " is not running"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto environment = c.environment;
    // A case with a single variable gets the temporary directories added. The first two cases set
    // more than one and run as they stand, since a missing display or an unusable config directory
    // is what they test; a new case with one variable will get the directories too.
    if (environment.size() == 1)
      for (auto& d : user_dirs()) environment.push_back(d);
    const Outcome o = run({"--ibus"}, environment);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "ibus-engine-sowlan: " + c.line + "\n");
    EXPECT_EQ(o.status, 1);
    expect_nothing_made();
  }
}

TEST_F(StartupCommandLine, AFailedConnectionPrintsOneLine) {
  auto environment = user_dirs();
  // The address is given directly, so no socket file is needed and the failure comes later, at
  // connecting.
  environment.push_back("IBUS_ADDRESS=unix:path=/nowhere");
  const Outcome o = run({"--ibus"}, environment);
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(o.err.starts_with("ibus-engine-sowlan: ")) << o.err;
  // The first newline must also be the last character, which makes the output exactly one line.
  // Empty output would pass here, as npos equals size() - 1 for size 0, so the prefix check above
  // is needed as well.
  EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
  EXPECT_EQ(o.status, 1);
  // The runtime was built before the connection failed; what it made stays.
  EXPECT_TRUE(fs::is_directory(root_ / "config" / "sowlan"));
  EXPECT_TRUE(fs::is_directory(root_ / "data" / "sowlan"));
}

}  // namespace
