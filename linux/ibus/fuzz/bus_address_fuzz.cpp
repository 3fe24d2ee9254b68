// libFuzzer target for the IBus daemon's socket file: any bytes as the file that
// IBUS_ADDRESS_FILE names, read as the engine program reads it at start. Built by the fuzz
// preset only.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "linux/ibus/bus_address.h"

namespace {

const std::string& socket_file() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr ? tmp : "/tmp") + "/sowlan-bus-address-fuzz-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::close(fd);
    ::unsetenv("IBUS_ADDRESS");
    ::setenv("IBUS_ADDRESS_FILE", pattern.c_str(), 1);
    return pattern;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(socket_file().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return 0;
  const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
  ::close(fd);
  if (written) (void)hoana::linux_ibus::main::bus_address();
  return 0;
}
