/*
 * Reads the system clock as whole milliseconds, limiting the result at both ends.
 */
#include "desktop/core/composing/clock.h"

#include <chrono>
#include <limits>

namespace hoana::desktop_core::composing {

std::uint64_t SystemClock::now_ms() {
  using namespace std::chrono;
  const auto since_epoch = system_clock::now().time_since_epoch();
  if (since_epoch.count() < 0) return 0;
  const auto whole = duration_cast<seconds>(since_epoch);
  const auto nanos = duration_cast<nanoseconds>(since_epoch - whole).count();
  constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
  const auto secs = static_cast<std::uint64_t>(whole.count());
  // Tested before multiplying, so the product cannot overflow; the 999 leaves room for the
  // milliseconds added afterwards.
  if (secs > (kMax - 999) / 1000) return kMax;
  return secs * 1000 + static_cast<std::uint64_t>(nanos) / 1000000;
}

}  // namespace hoana::desktop_core::composing
