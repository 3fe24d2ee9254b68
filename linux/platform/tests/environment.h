// Environment changes for tests; each test runs in its own process, so none leaks into another.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace hoana::linux_platform::testing {

// Sets the variable, or unsets it for nullopt.
inline void set_or_clear(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace hoana::linux_platform::testing
