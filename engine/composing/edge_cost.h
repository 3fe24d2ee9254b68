// What one found edge of the lattice costs the walk. Header-only, so that the dictionary build
// prices its phrases exactly as the walk will.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace hoana::composing::continuous {

// The record's cost figure, capped for a multi-syllable word by the user's boost b; spread over
// the n letters of the span and lengthened by its s syllables; less the boost of a word of
// several syllables.
inline double found_edge_cost(std::uint16_t figure, std::uint8_t s, double b, std::size_t n) {
  double c = figure / 1000.0;
  if (s > 1) {
    const double step = static_cast<double>(0.1F);
    const double rhs = 7.878 + std::log(2001.0 / (1.0 + 2000.0 * std::clamp(b / step, 0.0, 1.0)));
    if (!std::isnan(rhs)) c = std::min(c, rhs);
  }
  c = c / std::pow(static_cast<double>(n), 0.2) * std::pow(s < 2 ? 1.0 : double(s), 0.2);
  return c - std::log(1.0 + std::max(s < 2 ? 0.0 : b, 0.0));
}

}  // namespace hoana::composing::continuous
