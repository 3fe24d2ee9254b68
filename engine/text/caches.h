// The one switch over every kept answer of the engine. With SOWLAN_CACHES=off in the
// environment every cache misses, so each answer is worked out cold: the test suite runs once
// this way to show that no kept answer differs from the cold one.
#pragma once

namespace hoana::text {

namespace detail {
bool caches_switch_on();
}  // namespace detail

// False when the process started with SOWLAN_CACHES=off; read once. Inline: lookups ask on
// every memo they consult.
inline bool caches_on() {
  static const bool on = detail::caches_switch_on();
  return on;
}

}  // namespace hoana::text
