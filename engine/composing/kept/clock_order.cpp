/*
 * Turns usage rows into boosts at one time and then into places among the distinct positive
 * boosts, so that two clocks can be compared by place instead of by value. A boost is carried to
 * another clock through its place.
 */
#include "engine/composing/kept/clock_order.h"

#include <algorithm>
#include <compare>
#include <functional>

#include "engine/lexicon/continuous/candidate.h"

namespace hoana::composing::kept {

namespace {

// Highest first in IEEE total order, as the ranking compares boosts.
bool higher(double a, double b) { return std::strong_order(a, b) == std::strong_ordering::greater; }

}  // namespace

ClockOrder::ClockOrder(std::span<const ranking::score::FrequencyData* const> rows,
                       std::int64_t now_ms) {
  std::vector<double> of_rows;
  of_rows.reserve(rows.size());
  for (const ranking::score::FrequencyData* row : rows) {
    of_rows.push_back(lexicon::continuous::candidate::frequency_boost(*row, now_ms));
  }
  boosts_ = of_rows;
  std::erase_if(boosts_, [](double b) { return !higher(b, 0.0); });
  std::sort(boosts_.begin(), boosts_.end(), higher);
  // Equal boosts share one place; unique finds them only because the sort has put them side by
  // side.
  boosts_.erase(std::unique(boosts_.begin(), boosts_.end(),
                            [](double a, double b) { return !higher(a, b) && !higher(b, a); }),
                boosts_.end());
  places_.reserve(of_rows.size());
  for (const double b : of_rows) {
    const auto at = std::lower_bound(boosts_.begin(), boosts_.end(), b, higher);
    // Boosts 0.5, 2.0, 0 and 2.0 leave 2.0 and 0.5 in boosts_ and give the places 2, 1, 0, 1.
    places_.push_back(at != boosts_.end() && !higher(*at, b) && !higher(b, *at)
                          ? static_cast<std::uint32_t>(at - boosts_.begin() + 1)
                          : 0);
  }
}

std::optional<double> ClockOrder::boost_at(double boost, const ClockOrder& other) const {
  if (!higher(boost, 0.0)) return boost;
  const auto at = std::lower_bound(boosts_.begin(), boosts_.end(), boost, higher);
  // The search stops at the first boost not higher than the one asked for, which may be a lower
  // one, so equality is checked as well.
  if (at == boosts_.end() || higher(*at, boost) || higher(boost, *at)) return std::nullopt;
  const auto place = static_cast<std::size_t>(at - boosts_.begin());
  if (place >= other.boosts_.size()) return std::nullopt;
  return other.boosts_[place];
}

}  // namespace hoana::composing::kept
