// The number the install sends for a version text: major × 10000 + minor × 100 + patch.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "sowlan_version.h"

namespace hoana::desktop_core::dictionary_artifacts {

// The program's own version, the one text every part of the program prints or sends: its number
// goes with the install. Static and ending in a NUL, so that a C caller may keep the pointer.
// Both from the one definition of the build: a view of the array is no constant for GCC 12 under
// the address sanitizer, which the check below needs.
inline constexpr char kProgramVersionText[] = SOWLAN_VERSION;
inline constexpr std::string_view kProgramVersion = SOWLAN_VERSION;

namespace detail {

// An unsigned 32-bit decimal that may start with "+"; anything unreadable counts 0.
constexpr std::uint32_t version_part(std::string_view part) {
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  if (part.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) return 0;
  }
  return static_cast<std::uint32_t>(value);
}

// Major, minor and patch; missing parts count 0, parts after the third are ignored.
constexpr std::array<std::uint32_t, 3> version_parts(std::string_view text) {
  std::array<std::uint32_t, 3> parts{0, 0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t dot = text.find('.');
    parts[i] = version_part(text.substr(0, dot));
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return parts;
}

}  // namespace detail

// True when minor and patch stay below 100, so that no two versions share a number.
constexpr bool version_fits(std::string_view text) {
  const auto parts = detail::version_parts(text);
  return parts[1] < 100 && parts[2] < 100;
}

// Never fails: a text whose parts overflow the formula gives the largest 32-bit number.
constexpr std::uint32_t dictionary_version(std::string_view text) {
  const auto parts = detail::version_parts(text);
  const std::uint64_t value =
      std::uint64_t{parts[0]} * 10000 + std::uint64_t{parts[1]} * 100 + std::uint64_t{parts[2]};
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value > kMax ? kMax : value);
}

static_assert(version_fits(kProgramVersion), "version components must stay below 100");

}  // namespace hoana::desktop_core::dictionary_artifacts
