// Why the IBus bus address could not be found; each value carries what its message names.
#pragma once

#include <cstdint>
#include <string>

namespace hoana::linux_ibus::main {

class BusAddressError {
 public:
  enum class Kind { NoDisplay, NoConfigHome, Unreadable, NoAddress, DaemonNotRunning };

  static BusAddressError no_display();
  static BusAddressError no_config_home();
  // `path` is the socket file as displayed; `error` the read failure's text.
  static BusAddressError unreadable(std::string path, std::string error);
  static BusAddressError no_address(std::string path);
  // `pid` is 0 when the file names no valid pid.
  static BusAddressError daemon_not_running(std::uint32_t pid, std::string path);

  Kind kind() const { return kind_; }
  const std::string& path() const { return path_; }
  std::uint32_t pid() const { return pid_; }

  // The text printed after the program's name.
  std::string describe() const;

 private:
  explicit BusAddressError(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::string path_;
  std::string error_;
  std::uint32_t pid_ = 0;
};

}  // namespace hoana::linux_ibus::main
