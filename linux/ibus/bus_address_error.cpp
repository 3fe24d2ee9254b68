/*
 * Builds the failures of the address search and puts them into words. Each factory sets the kind
 * and fills just the fields that kind's message names; describe switches on the kind and reads
 * those same fields. A new kind therefore needs a factory and a case that agree on the fields,
 * since the others stay empty or 0.
 */
#include "linux/ibus/bus_address_error.h"

namespace hoana::linux_ibus::main {

BusAddressError BusAddressError::no_display() { return BusAddressError(Kind::NoDisplay); }

BusAddressError BusAddressError::no_config_home() { return BusAddressError(Kind::NoConfigHome); }

BusAddressError BusAddressError::unreadable(std::string path, std::string error) {
  BusAddressError e(Kind::Unreadable);
  e.path_ = std::move(path);
  e.error_ = std::move(error);
  return e;
}

BusAddressError BusAddressError::no_address(std::string path) {
  BusAddressError e(Kind::NoAddress);
  e.path_ = std::move(path);
  return e;
}

BusAddressError BusAddressError::daemon_not_running(std::uint32_t pid, std::string path) {
  BusAddressError e(Kind::DaemonNotRunning);
  e.pid_ = pid;
  e.path_ = std::move(path);
  return e;
}

std::string BusAddressError::describe() const {
  switch (kind_) {
    case Kind::NoDisplay:
      return "no display: neither WAYLAND_DISPLAY nor DISPLAY is set";
    case Kind::NoConfigHome:
      return "no XDG_CONFIG_HOME and no HOME to find the ibus socket file under";
    case Kind::Unreadable:
      return "could not read the ibus socket file " + path_ + ": " + error_;
    case Kind::NoAddress:
      return "the ibus socket file " + path_ + " names no IBUS_ADDRESS";
    case Kind::DaemonNotRunning:
      return "the ibus daemon (pid " + std::to_string(pid_) + ") named by " + path_ +
             " is not running";
  }
  // Each listed kind returns above. With no default case, a compiler can warn when a new kind has
  // no message.
  return {};
}

}  // namespace hoana::linux_ibus::main
