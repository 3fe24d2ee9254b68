// Finding the IBus daemon's own bus: the environment, or the socket file the daemon writes.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "linux/ibus/bus_address_error.h"

namespace hoana::linux_ibus::main {

// Where the machine id is read from, first to last; the literal "machine-id" when neither reads.
struct MachineIdFiles {
  std::filesystem::path first = "/var/lib/dbus/machine-id";
  std::filesystem::path second = "/etc/machine-id";
};

// The bus address from IBUS_ADDRESS, or from the socket file whose daemon is alive.
std::expected<std::string, BusAddressError> bus_address();

// As bus_address, with the machine-id files given (tests point them at temp files).
std::expected<std::string, BusAddressError> bus_address_with(const MachineIdFiles& machine_id);

}  // namespace hoana::linux_ibus::main
