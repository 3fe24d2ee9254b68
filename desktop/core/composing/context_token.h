// The number that names one input context to the composing coordinator.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace hoana::desktop_core::composing::coordinator {

struct ContextToken {
  std::uint64_t value = 0;

  auto operator<=>(const ContextToken&) const = default;
  // "ContextToken(7)", the form the diagnostic records show.
  std::string debug() const { return "ContextToken(" + std::to_string(value) + ")"; }
};

}  // namespace hoana::desktop_core::composing::coordinator
