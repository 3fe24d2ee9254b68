/*
 * Checks how the bus address is found: from the environment, or else from a socket file whose name
 * is built from the machine id and the display. One table holds the cases, each with its
 * variables, files and expected address or error text. The fixture saves the real environment,
 * gives each case an empty temp directory and cleared variables, and restores the environment at
 * the end. Placeholders are filled in just before a case runs, as the temp path and process ids
 * are not known earlier.
 */
#include "linux/ibus/bus_address.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hoana::linux_ibus::main {
namespace {

namespace fs = std::filesystem;

// Both the clearing between cases and the restoring at the end go through this list, so a variable
// that a new case sets must be added here or it leaks into the cases after it.
constexpr std::array<const char*, 6> kVariables = {
    "IBUS_ADDRESS", "IBUS_ADDRESS_FILE", "WAYLAND_DISPLAY", "DISPLAY", "XDG_CONFIG_HOME", "HOME"};

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again: with {T} as /x, {T}/a{T} first becomes /x/a{T} and the search goes on from index
// 2. The pattern must not be empty, since an empty one matches at every position.
std::string replace_all(std::string text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A process id that was ours and has been reaped, so nothing lives under it.
pid_t reaped_child() {
  const pid_t child = ::fork();
  // _exit leaves without running the exit handlers or flushing the output buffers the child copied
  // from the test program.
  if (child == 0) ::_exit(0);
  // Until it is waited for, an exited child still holds its id as a zombie and could pass for a
  // running process.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

struct Case {
  const char* name;
  std::vector<std::pair<const char*, std::string>> environment;
  // Where the socket file is written under the temp dir, and what it holds ({LIVE}, {DEAD}: pids).
  std::optional<std::string> socket_at;
  std::string socket_text;
  // No value means the file is not created; a value, even a blank line, creates it. The two lead
  // to different names: a blank id gives -unix-0, no file at all gives machine-id-unix-0.
  std::optional<std::string> first_machine_id;
  std::optional<std::string> second_machine_id;
  bool found;
  // The address, or the error's text; {T} stands for the temp dir.
  std::string expected;
};

class BusAddress : public ::testing::Test {
 protected:
  // The value is copied into a string before unsetenv can make getenv's pointer invalid. Only
  // variables that were set are saved.
  void SetUp() override {
    for (const char* name : kVariables) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      ::unsetenv(name);
    }
    root_ = fs::temp_directory_path() / ("bus-address-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    // Clearing all of them first matters for variables that were unset before the test: they are
    // not in saved_, so nothing else would remove what the last case set.
    for (const char* name : kVariables) ::unsetenv(name);
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    fs::remove_all(root_);
  }

  // With a root of /tmp/bus-address-41, {T}/home becomes /tmp/bus-address-41/home. {LIVE} is the
  // test's own process id, so a process surely runs under it while the case is checked.
  std::string expand(std::string text) const {
    text = replace_all(std::move(text), "{T}", root_.string());
    text = replace_all(std::move(text), "{LIVE}", std::to_string(::getpid()));
    return replace_all(std::move(text), "{DEAD}", std::to_string(dead_));
  }

  void write(const fs::path& path, const std::string& bytes) const {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // Runs one case in a fresh temp dir and a fresh environment.
  void check(const Case& c) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const char* name : kVariables) ::unsetenv(name);
    for (const auto& [name, value] : c.environment) ::setenv(name, expand(value).c_str(), 1);
    if (c.socket_at) write(root_ / *c.socket_at, expand(c.socket_text));
    const MachineIdFiles ids{root_ / "machine-id-1", root_ / "machine-id-2"};
    if (c.first_machine_id) write(ids.first, *c.first_machine_id);
    if (c.second_machine_id) write(ids.second, *c.second_machine_id);

    const auto result = bus_address_with(ids);
    if (c.found) {
      // ASSERT leaves only this method, so a failing case does not stop the cases after it, and
      // the dereference below is not reached without a value.
      ASSERT_TRUE(result.has_value()) << result.error().describe();
      EXPECT_EQ(*result, expand(c.expected));
    } else {
      ASSERT_FALSE(result.has_value()) << *result;
      EXPECT_EQ(result.error().describe(), expand(c.expected));
    }
  }

  fs::path root_;
  pid_t dead_ = reaped_child();
  std::vector<std::pair<std::string, std::string>> saved_;
};

const std::string kLive = "IBUS_ADDRESS=unix:abstract=live\nIBUS_DAEMON_PID={LIVE}\n";
// Must stay relative: joining it to root_ would drop root_ if it began with a slash. It fits a
// HOME of {T}/home, as in kHome.
const std::string kBus = "home/.config/ibus/bus/";
const std::pair<const char*, std::string> kHome{"HOME", "{T}/home"};
const std::pair<const char*, std::string> kDisplay0{"DISPLAY", ":0"};

TEST_F(BusAddress, FindsTheAddressOrSaysWhyNot) {
  // Expected also when HOME is missing too, so a missing display has to be reported before a
  // missing home directory.
  const std::string no_display = "no display: neither WAYLAND_DISPLAY nor DISPLAY is set";
  // A relative XDG_CONFIG_HOME counts as none, so the case with rel and no HOME ends in this
  // error.
  const std::string no_home = "no XDG_CONFIG_HOME and no HOME to find the ibus socket file under";
  const std::string file = "{T}/" + kBus + "abc-unix-0";
  // Cases with an unusable process id expect pid 0: a missing line, -1, a lone plus, and
  // 4294967296, which is one past 32 bits. 4294967295 still fits and is reported as itself. The
  // last pid line counts even if it is bad, so 12x after a good one gives 0 as well.
  const std::string not_running = "is not running";
  // Blanks are cut differently by source. The machine id loses just ASCII blanks, so a no-break
  // space stays in the file name, while an address line also loses a trailing ideographic space
  // but keeps its leading blanks. Bytes that are not UTF-8 differ too: in IBUS_ADDRESS they become
  // U+FFFD, in the socket file they are an error, and in the first machine-id file they send the
  // lookup on to the second.
  const Case cases[] = {
      {"address from the environment, nothing read",
       {{"IBUS_ADDRESS", "unix:path=/tmp/x"}, {"IBUS_ADDRESS_FILE", "{T}/missing"}},
       {},
       "",
       {},
       {},
       true,
       "unix:path=/tmp/x"},
      {"address bytes that are not UTF-8",
       {{"IBUS_ADDRESS", "unix:\xff"}},
       {},
       "",
       {},
       {},
       true,
       "unix:\xEF\xBF\xBD"},
      {"empty IBUS_ADDRESS and IBUS_ADDRESS_FILE count as unset",
       {{"IBUS_ADDRESS", ""}, {"IBUS_ADDRESS_FILE", ""}, {"DISPLAY", ":1.0"}, kHome},
       kBus + "0123abcd-unix-1",
       kLive,
       "0123abcd\n",
       {},
       true,
       "unix:abstract=live"},
      {"Wayland before X",
       {{"WAYLAND_DISPLAY", "wayland-1"}, kDisplay0, kHome},
       kBus + "abc-unix-wayland-1",
       kLive,
       "abc\n",
       {},
       true,
       "unix:abstract=live"},
      {"remote host, screen dropped",
       {{"DISPLAY", "remote:10.2"}, kHome},
       kBus + "abc-remote-10",
       kLive,
       "abc",
       {},
       true,
       "unix:abstract=live"},
      {"screen dropped",
       {{"DISPLAY", ":0.0"}, kHome},
       kBus + "abc-unix-0",
       kLive,
       "abc",
       {},
       true,
       "unix:abstract=live"},
      {"a colon alone",
       {{"DISPLAY", ":"}, kHome},
       kBus + "abc-unix-0",
       kLive,
       "abc",
       {},
       true,
       "unix:abstract=live"},
      {"no colon",
       {{"DISPLAY", "foo"}, kHome},
       kBus + "abc-foo-0",
       kLive,
       "abc",
       {},
       true,
       "unix:abstract=live"},
      {"relative XDG_CONFIG_HOME ignored",
       {{"XDG_CONFIG_HOME", "xdg"}, kDisplay0, kHome},
       kBus + "abc-unix-0",
       kLive,
       "abc",
       {},
       true,
       "unix:abstract=live"},
      {"absolute XDG_CONFIG_HOME",
       {{"XDG_CONFIG_HOME", "{T}/xdg"}, kDisplay0, kHome},
       "xdg/ibus/bus/abc-unix-0",
       kLive,
       "abc",
       {},
       true,
       "unix:abstract=live"},
      {"blank machine id",
       {kDisplay0, kHome},
       kBus + "-unix-0",
       kLive,
       "\n",
       "etc",
       true,
       "unix:abstract=live"},
      {"second machine-id file",
       {kDisplay0, kHome},
       kBus + "etc-unix-0",
       kLive,
       {},
       " etc\r\n",
       true,
       "unix:abstract=live"},
      {"first machine id not UTF-8",
       {kDisplay0, kHome},
       kBus + "etc-unix-0",
       kLive,
       "\xff",
       "etc",
       true,
       "unix:abstract=live"},
      {"only the six ASCII blanks trimmed",
       {kDisplay0, kHome},
       kBus + "\u00a0abc\u3000-unix-0",
       kLive,
       "\t\u00a0abc\u3000\v\f",
       {},
       true,
       "unix:abstract=live"},
      {"no machine-id file",
       {kDisplay0, kHome},
       kBus + "machine-id-unix-0",
       kLive,
       {},
       {},
       true,
       "unix:abstract=live"},
      {"neither display nor home", {}, {}, "", {}, {}, false, no_display},
      {"home but no display", {kHome}, {}, "", {}, {}, false, no_display},
      {"display but no home",
       {kDisplay0, {"XDG_CONFIG_HOME", "rel"}},
       {},
       "",
       {},
       {},
       false,
       no_home},
      {"named file missing, no fallback to the computed one",
       {{"IBUS_ADDRESS_FILE", "{T}/missing"}, kDisplay0, kHome},
       kBus + "abc-unix-0",
       kLive,
       "abc",
       {},
       false,
       "could not read the ibus socket file {T}/missing: No such file or directory (os error 2)"},
      {"computed file missing",
       {kDisplay0, kHome},
       {},
       "",
       "abc",
       {},
       false,
       "could not read the ibus socket file " + file + ": No such file or directory (os error 2)"},
      {"socket file is a directory",
       {{"IBUS_ADDRESS_FILE", "{T}"}},
       {},
       "",
       {},
       {},
       false,
       "could not read the ibus socket file {T}: Is a directory (os error 21)"},
      {"socket file not UTF-8",
       {kDisplay0, kHome},
       kBus + "abc-unix-0",
       "IBUS_ADDRESS=unix:\xff\nIBUS_DAEMON_PID={LIVE}\n",
       "abc",
       {},
       false,
       "could not read the ibus socket file " + file + ": stream did not contain valid UTF-8"},
      {"no address line",
       {kDisplay0, kHome},
       kBus + "abc-unix-0",
       "IBUS_DAEMON_PID={LIVE}\n",
       "abc",
       {},
       false,
       "the ibus socket file " + file + " names no IBUS_ADDRESS"},
      {"comments and a lower-case key are no address",
       {kDisplay0, kHome},
       kBus + "abc-unix-0",
       "#IBUS_ADDRESS=unix:a\nibus_address=unix:b\n IBUS_ADDRESS=unix:c\nIBUS_DAEMON_PID={LIVE}",
       "abc",
       {},
       false,
       "the ibus socket file " + file + " names no IBUS_ADDRESS"},
      {"trailing blanks dropped, leading kept, last line wins",
       {kDisplay0, kHome},
       kBus + "abc-unix-0",
       "IBUS_ADDRESS=unix:first\nIBUS_ADDRESS=  unix:second \t\u3000\nIBUS_DAEMON_PID={LIVE}",
       "abc",
       {},
       true,
       "  unix:second"},
      {"empty address",
       {kDisplay0, kHome},
       kBus + "abc-unix-0",
       "IBUS_ADDRESS=\nIBUS_DAEMON_PID={LIVE}\n",
       "abc",
       {},
       true,
       ""},
      {"carriage returns and line feeds",
       {kDisplay0, kHome},
       kBus + "abc-unix-0",
       "# written by the daemon\r\n\r\nIBUS_ADDRESS=unix:crlf\r\nIBUS_DAEMON_PID={LIVE}\r\n",
       "abc",
       {},
       true,
       "unix:crlf"},
      {"pid with plus and blanks",
       {kDisplay0, kHome},
       kBus + "abc-unix-0",
       "IBUS_ADDRESS=unix:a\nIBUS_DAEMON_PID= +{LIVE}\u00a0\n",
       "abc",
       {},
       true,
       "unix:a"},
      {"a bad pid line clears a good one",
       {kDisplay0, kHome},
       kBus + "abc-unix-0",
       "IBUS_DAEMON_PID={LIVE}\nIBUS_ADDRESS=unix:a\nIBUS_DAEMON_PID=12x\n",
       "abc",
       {},
       false,
       "the ibus daemon (pid 0) named by " + file + " " + not_running},
      {"negative pid",
       {kDisplay0, kHome},
       kBus + "abc-unix-0",
       "IBUS_ADDRESS=unix:a\nIBUS_DAEMON_PID=-1\n",
       "abc",
       {},
       false,
       "the ibus daemon (pid 0) named by " + file + " " + not_running},
      {"a lone plus",
       {kDisplay0, kHome},
       kBus + "abc-unix-0",
       "IBUS_ADDRESS=unix:a\nIBUS_DAEMON_PID=+\n",
       "abc",
       {},
       false,
       "the ibus daemon (pid 0) named by " + file + " " + not_running},
      {"pid above 32 bits",
       {kDisplay0, kHome},
       kBus + "abc-unix-0",
       "IBUS_ADDRESS=unix:a\nIBUS_DAEMON_PID=4294967296\n",
       "abc",
       {},
       false,
       "the ibus daemon (pid 0) named by " + file + " " + not_running},
      {"no pid line",
       {kDisplay0, kHome},
       kBus + "abc-unix-0",
       "IBUS_ADDRESS=unix:a\n",
       "abc",
       {},
       false,
       "the ibus daemon (pid 0) named by " + file + " " + not_running},
      {"largest pid, no such process",
       {kDisplay0, kHome},
       kBus + "abc-unix-0",
       "IBUS_ADDRESS=unix:a\nIBUS_DAEMON_PID=4294967295\n",
       "abc",
       {},
       false,
       "the ibus daemon (pid 4294967295) named by " + file + " " + not_running},
      {"daemon exited",
       {{"IBUS_ADDRESS_FILE", "{T}/named"}},
       "named",
       "IBUS_ADDRESS=unix:a\nIBUS_DAEMON_PID={DEAD}\n",
       {},
       {},
       false,
       "the ibus daemon (pid {DEAD}) named by {T}/named " + not_running},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace hoana::linux_ibus::main
