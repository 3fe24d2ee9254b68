// Starts the settings program (and the link opener) detached from the input method: no shell,
// nothing of the host's but its environment and working directory, and never waited on by the
// caller. A launch reports only through its records.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hoana::linux_platform::launcher {

struct Command {
  std::filesystem::path program;
  std::vector<std::string> arguments;
};

// Starts the child: its process id, or the errno value of the failure.
using SpawnFunction = std::expected<pid_t, int> (*)(const Command& command);

// The real start: posix_spawn, standard streams on /dev/null, every other descriptor closed.
std::expected<pid_t, int> spawn_child(const Command& command);

// Test seam: replaces the start for every later launch and returns the one it replaced;
// nullptr restores `spawn_child`.
SpawnFunction replace_spawn(SpawnFunction spawn);

// With a pane: "--pane" and its name; without: no arguments, the program opens its last pane.
bool open_settings(std::optional<std::string_view> pane);
bool open_settings_at(const std::filesystem::path& program, std::optional<std::string_view> pane);
// Shows or hides the settings program's phonetic-symbol keyboard.
bool toggle_tps_keyboard();
// Only http:// and https:// links, through the system's own opener: any other text could make
// the opener run a local file or a handler of another scheme.
bool open_url(std::string_view url);

// True when the child was started; its exit is collected on a detached "hoana-reap" thread.
bool spawn_detached(const Command& command, std::string_view label);

}  // namespace hoana::linux_platform::launcher
