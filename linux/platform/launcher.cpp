/*
 * Builds a program path and an argument list for each launch and passes them to spawn_detached,
 * which calls the start function held in g_spawn. The default start, spawn_child, sets up the
 * child's descriptors and returns its pid or an error number. A failure is logged and gives false;
 * a pid goes to a detached thread that blocks in waitpid until the child ends. g_spawn is the
 * state that launches share, and it is atomic so that a swap and a launch may happen on different
 * threads.
 */
#include "linux/platform/launcher.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <system_error>
#include <thread>

#include "engine/log/log.h"
#include "linux/platform/paths.h"

extern char** environ;

namespace hoana::linux_platform::launcher {
namespace {

constexpr std::string_view kTarget = "hoana_linux_platform::launcher";
constexpr std::string_view kUrlOpener = "/usr/bin/xdg-open";

std::atomic<SpawnFunction> g_spawn{&spawn_child};

// posix_spawn's file actions, released on every path out.
class FileActions {
 public:
  FileActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~FileActions() {
    // Destroying file actions whose init failed is undefined, so the destructor depends on ok_.
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;

  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool ok_ = false;
};

std::string quoted(const std::filesystem::path& path) {
  std::ostringstream out;
  out << std::quoted(path.string());
  return out.str();
}

void reap(pid_t child) {
  // The name fits Linux's 15 bytes, so it shows in ps and /proc.
  pthread_setname_np(pthread_self(), "hoana-reap");
  int status = 0;
  // A signal can interrupt the wait before the child ends; without the retry the child would be
  // left a zombie.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

std::vector<std::string> pane_arguments(std::optional<std::string_view> pane) {
  if (!pane) return {};
  return {"--pane", std::string(*pane)};
}

}  // namespace

std::expected<pid_t, int> spawn_child(const Command& command) {
  FileActions actions;
  if (!actions.ok()) return std::unexpected(ENOMEM);
  for (const int stream : {0, 1, 2}) {
    const int flags = stream == 0 ? O_RDONLY : O_WRONLY;
    if (const int error =
            posix_spawn_file_actions_addopen(actions.get(), stream, "/dev/null", flags, 0)) {
      return std::unexpected(error);
    }
  }
  // The daemon's sockets and the stores' files stay in this process, whatever their flags.
  if (const int error = posix_spawn_file_actions_addclosefrom_np(actions.get(), 3)) {
    return std::unexpected(error);
  }

  // argv points into this string and into command.arguments, so both must outlive the posix_spawn
  // call.
  const std::string program = command.program.string();
  std::vector<char*> argv;
  // Two extra slots hold the program name as argv[0] and the closing null pointer: "--pane" and
  // "about" need four.
  argv.reserve(command.arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : command.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  // posix_spawn hands back the error number as its return value, not through errno.
  if (const int error =
          posix_spawn(&child, program.c_str(), actions.get(), nullptr, argv.data(), environ)) {
    return std::unexpected(error);
  }
  return child;
}

SpawnFunction replace_spawn(SpawnFunction spawn) {
  return g_spawn.exchange(spawn != nullptr ? spawn : &spawn_child);
}

bool spawn_detached(const Command& command, std::string_view label) {
  const auto child = g_spawn.load()(command);
  if (!child) {
    log::error(kTarget, "launch." + std::string(label) + "_failed", "program",
               quoted(command.program), "error", std::strerror(child.error()));
    return false;
  }
  // The child is already running here, so when no thread can be started its exit goes uncollected,
  // but the launch still counts as a success.
  try {
    std::thread(reap, *child).detach();
  } catch (const std::system_error& error) {
    log::error(kTarget, "launch." + std::string(label) + "_unreaped", "error", error.what());
  }
  return true;
}

bool open_settings(std::optional<std::string_view> pane) {
  return open_settings_at(paths::settings_binary(), pane);
}

bool open_settings_at(const std::filesystem::path& program, std::optional<std::string_view> pane) {
  return spawn_detached({program, pane_arguments(pane)}, "settings");
}

bool toggle_tps_keyboard() {
  return spawn_detached({paths::settings_binary(), {"--tps-keyboard"}}, "tps_keyboard");
}

bool open_url(std::string_view url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    log::warn(kTarget, "launch.xdg-open_refused", "reason", "not an http or https link");
    return false;
  }
  return spawn_detached({std::filesystem::path(kUrlOpener), {std::string(url)}}, "xdg-open");
}

}  // namespace hoana::linux_platform::launcher
