// The boundary every C entry runs behind: a throw into the host would end its process.
#pragma once

#include <string_view>

namespace hoana::linux_ffi {

// Records "ffi.panic function=NAME"; never throws.
void record_panic(std::string_view function) noexcept;

// The body's result, or `fallback` after any exception, std::bad_alloc too.
template <typename T, typename Body>
T guarded(std::string_view function, T fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    record_panic(function);
    return fallback;
  }
}

}  // namespace hoana::linux_ffi
