#include "linux/ffi/guard.h"

#include "engine/log/log.h"

namespace hoana::linux_ffi {

void record_panic(std::string_view function) noexcept {
  try {
    log::error("hoana_linux_ffi", "ffi.panic", "function", function);
  } catch (...) {
    // Out of memory even for the record: the answer is still null.
  }
}

}  // namespace hoana::linux_ffi
