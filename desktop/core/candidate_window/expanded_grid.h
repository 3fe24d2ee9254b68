// The grid of six columns the expandable candidate window unfolds into: every candidate takes
// one or more whole columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace hoana::desktop_core::candidate_window {

struct GridCell {
  std::size_t candidate = 0;
  std::size_t column = 0;
  std::size_t span = 1;
  bool operator==(const GridCell&) const = default;
};

struct ExpandedGridLayout {
  std::vector<std::vector<GridCell>> rows;
  std::size_t columns = 1;

  static ExpandedGridLayout compute(std::span<const float> widths, std::size_t columns,
                                    float column_width);

  // (row, cell)
  std::optional<std::pair<std::size_t, GridCell>> position_of(std::size_t candidate) const;
  // The candidate one row up (-1) or down (+1) over the same columns.
  std::optional<std::size_t> vertical_target(std::size_t candidate, std::int32_t direction) const;
  std::optional<std::size_t> overlapping_candidate(std::size_t row, std::size_t start_column,
                                                   std::size_t end_column, bool moving_down) const;
};

}  // namespace hoana::desktop_core::candidate_window
