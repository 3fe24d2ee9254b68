// A count or offset as the protocol's unsigned 32-bit fields carry it.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

namespace hoana::userdata {

// Below 0 gives 0, above the field's range its largest value.
template <std::integral T>
constexpr std::uint32_t capped(T value) {
  constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();
  if (std::cmp_less(value, 0)) return 0;
  if (std::cmp_greater(value, kMost)) return kMost;
  return static_cast<std::uint32_t>(value);
}

}  // namespace hoana::userdata
