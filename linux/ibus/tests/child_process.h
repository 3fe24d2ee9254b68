// Programs the IBus tests start: run to the end, or kept running and ended by the test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace hoana::linux_ibus::testing {

struct Outcome {
  std::string out;
  std::string err;
  // The exit status; -1 when the program did not start or died by a signal.
  int status = -1;
};

// Runs `args` (the program first) with exactly `environment`, feeding `input` to its standard
// input, and waits for it.
Outcome run(std::vector<std::string> args, std::vector<std::string> environment,
            const std::string& input = {});

// A program left running: its standard error goes to a file the test can read.
class Background {
 public:
  // Starts it with `environment`; standard output is read line by line through `read_line`.
  Background(std::vector<std::string> args, std::vector<std::string> environment,
             std::string err_file);
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  // Ends it (SIGTERM, then SIGKILL after a second) if it still runs.
  ~Background();

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The next line of its standard output, waiting at most `limit`.
  std::optional<std::string> read_line(std::chrono::milliseconds limit);
  // Waits at most `limit` for it to end by itself; its exit status, or nothing.
  std::optional<int> wait_for(std::chrono::milliseconds limit);
  // Sends `signal` and waits at most `limit` for the end.
  std::optional<int> stop(int signal, std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
  std::optional<int> status_;
};

// The current environment's entries, with the named variables left out.
std::vector<std::string> environment_without(const std::vector<std::string>& names);

}  // namespace hoana::linux_ibus::testing
