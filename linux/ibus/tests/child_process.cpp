/*
 * Starts child programs with posix_spawn and connects their standard streams to pipes, /dev/null
 * or a file. A one-shot run collects both output streams to their end before it reaps the child,
 * while a Background keeps the process id, the read end of its output, bytes not yet handed out
 * and the exit status. The pipes are close-on-exec and the parent closes the child's ends after
 * spawning, so a read sees end of file once the child's side is gone. A child can be reaped only
 * once, so its status is stored and looked at before any further wait or signal.
 */
#include "linux/ibus/tests/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace hoana::linux_ibus::testing {

namespace {

// Takes over `fd` and closes it. It returns at end of file or on a read error, so it blocks while
// some process still holds the write end open.
std::string drain(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  ::close(fd);
  return bytes;
}

// The pointers borrow the strings' own buffers, so `texts` must stay alive and unchanged until the
// spawn is done. The closing null ends the list, as argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

int exit_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

Outcome run(std::vector<std::string> args, std::vector<std::string> environment,
            const std::string& input) {
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 lose the close-on-exec flag, so the child keeps descriptors 0 to 2
  // while the pipe's original descriptors vanish at exec.
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  auto argv = pointers(args);
  auto envp = pointers(environment);
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // Small inputs only: the pipe holds them whole, so writing first cannot block on our reads.
  if (spawned == 0 && !input.empty()) (void)!::write(in[1], input.data(), input.size());
  ::close(in[1]);
  std::string err_text;
  // Both streams are drained at once: read one after the other, a child that filled the error pipe
  // would block while we still waited for the end of its output.
  std::thread err_reader([&] { err_text = drain(err[0]); });
  Outcome outcome;
  outcome.out = drain(out[0]);
  err_reader.join();
  outcome.err = std::move(err_text);
  // With no child there is nothing to reap, and the status stays -1. The drains above ended at
  // once, as the write ends were already closed.
  if (spawned != 0) return outcome;
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.status = exit_status(status);
  return outcome;
}

Background::Background(std::vector<std::string> args, std::vector<std::string> environment,
                       std::string err_file) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0600);
  auto argv = pointers(args);
  auto envp = pointers(environment);
  // The process id is unspecified after a failed spawn, so it is set back to -1, which started()
  // and the waits test for.
  if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  out_ = out[0];
}

Background::~Background() {
  // stop() gives nothing when the child outlives the second; SIGKILL cannot be ignored, so the
  // blocking wait after it ends and leaves no zombie.
  if (pid_ > 0 && !status_ && !stop(SIGTERM, std::chrono::seconds(1))) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (out_ >= 0) ::close(out_);
}

std::optional<std::string> Background::read_line(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Buffered text is tried before the clock, so a complete line is returned even with a zero
    // limit. After a read of "a\nb" this returns "a" and keeps "b" until its newline arrives; at
    // end of file such a rest gives nothing.
    if (const auto end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || out_ < 0) return std::nullopt;
    pollfd ready{out_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char buffer[1024];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, n);
  }
}

std::optional<int> Background::wait_for(std::chrono::milliseconds limit) {
  if (status_ || pid_ <= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    // With WNOHANG this returns 0 while the child runs. It comes before the deadline test, so a
    // limit of zero still polls once.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = exit_status(status);
      return status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::optional<int> Background::stop(int signal, std::chrono::milliseconds limit) {
  // A reaped process id may be given to another process, so no signal goes out once the status is
  // known.
  if (status_ || pid_ <= 0) return status_;
  ::kill(pid_, signal);
  return wait_for(limit);
}

std::vector<std::string> environment_without(const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool drop = false;
    // The "=" makes the whole name match: leaving out HOME does not drop HOMEPATH.
    for (const auto& name : names) drop = drop || text.starts_with(name + "=");
    if (!drop) kept.push_back(text);
  }
  return kept;
}

}  // namespace hoana::linux_ibus::testing
