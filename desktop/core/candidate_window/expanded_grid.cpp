/*
 * Packs candidates into rows of whole columns and finds the candidate above or below another.
 * `compute` fills the rows greedily in candidate order and records each cell's column and span.
 * The queries read that result without changing it: `vertical_target` locates the cell, picks the
 * neighbouring row and runs the same overlap search that `overlapping_candidate` offers for a
 * given row.
 */
#include "desktop/core/candidate_window/expanded_grid.h"

#include <algorithm>
#include <cmath>

#include "desktop/core/candidate_window/float_index.h"

namespace hoana::desktop_core::candidate_window {
namespace {

// The first cell over [start, end); moving up, a cell that starts left of the span gives way
// to the next one when that also lies over it.
std::optional<std::size_t> first_over(const std::vector<GridCell>& row, std::size_t start,
                                      std::size_t end, bool moving_down) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    const GridCell& cell = row[i];
    if (!(cell.column < end && start < cell.column + cell.span)) continue;
    // With a span over columns 2 to 4 and cells at 0 to 3 and 3 to 6, moving up takes the second
    // cell and moving down the first.
    if (!moving_down && cell.column < start && i + 1 < row.size() && row[i + 1].column < end) {
      return row[i + 1].candidate;
    }
    return cell.candidate;
  }
  return std::nullopt;
}

}  // namespace

ExpandedGridLayout ExpandedGridLayout::compute(std::span<const float> widths, std::size_t columns,
                                               float column_width) {
  ExpandedGridLayout layout;
  layout.columns = std::max<std::size_t>(columns, 1);
  std::vector<GridCell> row;
  std::size_t used = 0;
  for (std::size_t j = 0; j < widths.size(); ++j) {
    const float ratio = widths[j] / column_width;
    std::size_t span = 1;
    // A zero or NaN width, or a zero column width, gives a ratio that fails this test, and the
    // cell keeps one column.
    if (std::isfinite(ratio) && ratio > 0.0f) {
      // With column width 50 and six columns, a width of 120 gives 2.4 and so 3 columns, while 400
      // gives 8, cut to 6.
      span = std::max<std::size_t>(std::min(saturating_index(std::ceil(ratio)), layout.columns), 1);
    }
    if (!row.empty() && used + span > layout.columns) {
      layout.rows.push_back(std::move(row));
      // A moved-from vector has no guaranteed contents, so it is cleared before reuse.
      row.clear();
      used = 0;
    }
    row.push_back(GridCell{j, used, span});
    used += span;
  }
  if (!row.empty()) layout.rows.push_back(std::move(row));
  return layout;
}

std::optional<std::pair<std::size_t, GridCell>> ExpandedGridLayout::position_of(
    std::size_t candidate) const {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const GridCell& cell : rows[r]) {
      if (cell.candidate == candidate) return std::pair(r, cell);
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> ExpandedGridLayout::vertical_target(std::size_t candidate,
                                                               std::int32_t direction) const {
  const auto found = position_of(candidate);
  if (!found) return std::nullopt;
  const auto [i, cell] = *found;
  const std::int64_t last = static_cast<std::int64_t>(rows.size()) - 1;
  // The candidate was found, so there is at least one row and the upper bound is not below 0, as
  // `std::clamp` requires.
  const std::int64_t n =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(i) + direction, 0, last);
  if (n == static_cast<std::int64_t>(i)) return std::nullopt;
  const auto& row = rows[static_cast<std::size_t>(n)];
  const auto over = first_over(row, cell.column, cell.column + cell.span, direction > 0);
  // A row that ends before these columns has nothing over them, so its last cell is taken.
  return over ? over : std::optional(row.back().candidate);
}

std::optional<std::size_t> ExpandedGridLayout::overlapping_candidate(std::size_t row,
                                                                     std::size_t start_column,
                                                                     std::size_t end_column,
                                                                     bool moving_down) const {
  if (row >= rows.size()) return std::nullopt;
  return first_over(rows[row], start_column, end_column, moving_down);
}

}  // namespace hoana::desktop_core::candidate_window
