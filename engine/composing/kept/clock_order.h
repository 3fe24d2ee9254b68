// The order the clock gives a list's usage rows. A usage row ranks its words through its boost,
// which fades with the row's age, and every candidate's boost is one row's or none (zero), only
// ever compared with other boosts and with zero. So a list ranked at one clock is ranked alike at
// another wherever the same rows boost and their boosts compare alike, ties included; its boosts
// are then the other clock's boosts of the same places.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/ranking/score.h"

namespace hoana::composing::kept {

class ClockOrder {
 public:
  ClockOrder() = default;
  // The order of rows at now_ms; rows come in an order fixed by their content.
  ClockOrder(std::span<const ranking::score::FrequencyData* const> rows, std::int64_t now_ms);

  // Whether the same rows (in the same order) boost and compare alike at `other`'s clock.
  bool same_order(const ClockOrder& other) const { return places_ == other.places_; }
  // A boost of this order's clock as `other`'s clock gives it, for orders that are the same;
  // none when `boost` is no row's.
  std::optional<double> boost_at(double boost, const ClockOrder& other) const;

 private:
  // The distinct boosts above zero, highest first.
  std::vector<double> boosts_;
  // Each row's place among boosts_ counted from 1; 0 where it does not boost.
  std::vector<std::uint32_t> places_;
};

}  // namespace hoana::composing::kept
