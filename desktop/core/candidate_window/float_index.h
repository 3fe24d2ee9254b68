// Float arithmetic shared by the candidate-window models: rounding as the layouts define it and
// the one conversion from a float count to an index.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>

namespace hoana::desktop_core::candidate_window {

// Halves away from zero.
inline float nearest(float x) { return std::round(x); }

// A float count as an index. A plain cast is undefined for NaN, negatives and values past the
// range, which a front end's measurer can produce: NaN and negatives give 0, huge values saturate.
inline std::size_t saturating_index(float x) {
  if (!(x > 0.0f)) return 0;
  constexpr float kLimit = static_cast<float>(std::numeric_limits<std::size_t>::max());
  if (x >= kLimit) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(x);
}

// The larger of two values, where a NaN `candidate` leaves `floor` in place.
inline float max_or(float floor, float candidate) {
  return std::isnan(candidate) ? floor : (candidate > floor ? candidate : floor);
}

// Clamps without needing lo <= hi from the caller; NaN gives `lo`.
inline float clamp_or_low(float x, float lo, float hi) {
  if (std::isnan(x) || x < lo) return lo;
  return x > hi ? hi : x;
}

inline float as_float(std::size_t n) { return static_cast<float>(n); }

}  // namespace hoana::desktop_core::candidate_window
