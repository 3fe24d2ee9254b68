// The time source of the next-word reports, replaceable so that tests see fixed times.
#pragma once

#include <cstdint>

namespace hoana::desktop_core::composing {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint64_t now_ms() = 0;
};

// Milliseconds since the Unix epoch; 0 before it, and the largest signed 64-bit value when the
// time does not fit one (the protocol carries it signed).
class SystemClock final : public Clock {
 public:
  std::uint64_t now_ms() override;
};

}  // namespace hoana::desktop_core::composing
