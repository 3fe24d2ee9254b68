/*
 * Models a candidate list that is either one collapsed row or a scrollable grid of six columns,
 * both laid out once from the same widths. Navigation moves the selection through select, which
 * opens the grid when the target lies outside the collapsed row, and the returned change tells the
 * caller whether the presentation switched. Selection and scroll offset are shared state: moves
 * inside the grid end in reveal_selection, and collapsing resets the offset and pulls the
 * selection back into the row. Rectangles for grid cells are in content coordinates, while
 * hit_test takes viewport coordinates.
 */
#include "desktop/core/candidate_window/expandable_list.h"

#include <algorithm>
#include <cmath>

#include "desktop/core/candidate_window/float_index.h"

namespace hoana::desktop_core::candidate_window {

using keys::navigation::CandidateNavigation;

ExpandableListModel::ExpandableListModel(std::span<const float> widths,
                                         const ExpandableListConfig& config)
    : row_height(config.row_height),
      chrome_width(config.chrome_width),
      grid_reserve(config.grid_reserve) {
  // The cap comes before both layouts, so candidate indexes mean the same in the row and in the
  // grid, and anything past it cannot be selected.
  count = std::min(widths.size(), kMaxLaidOutCandidates);
  const auto taken = widths.first(count);
  HorizontalPageLayout packed = HorizontalPageLayout::pack_with_chrome(
      taken, config.minimum_cell_width, config.available_width, config.chrome_width);
  // Only the first packed page is kept; candidates after it are reached through the grid.
  if (!packed.pages.empty()) collapsed_row = std::move(packed.pages.front());

  float widest = 0.0f;
  for (const float width : taken) widest = max_or(widest, width);
  const float u = config.minimum_cell_width;
  // The grid wants nine minimum cells or the widest candidate, limited by the available width, yet
  // a column never falls below one minimum cell. With u = 40, widest 500, available 480 and
  // reserve 30, the result is min(500, 450) / 6 = 75.
  column_width = std::min(std::max(9.0f * u, widest),
                          std::max(6.0f * u, config.available_width - grid_reserve)) /
                 6.0f;
  grid = ExpandedGridLayout::compute(taken, 6, column_width);
}

float ExpandableListModel::content_height() const {
  const std::size_t rows = grid.rows.size();
  // Without this return, rows - 1 would wrap around, as it is unsigned. Three rows of height 30
  // give 92, with one unit between neighbours.
  if (rows == 0) return 0.0f;
  return as_float(rows) * row_height + as_float(rows - 1);
}

float ExpandableListModel::visible_height() const {
  // At most five and a half rows show, and the cut row hints at more below. Rows of height 30 give
  // a limit of 169.
  return std::min(5.5f * row_height + 4.0f, content_height());
}

float ExpandableListModel::largest_scroll_offset() const {
  const float total = content_height();
  // A grid that scrolls can show half a row past its end.
  const float extent = 5.5f * row_height + 4.0f < total ? total + 0.5f * row_height : total;
  // Ten rows of height 30 have a content height of 309, an extent of 324 and so a largest offset
  // of 155.
  return std::max(extent - visible_height(), 0.0f);
}

// Scrolls only if the selected row is not wholly visible. A row above the view is aligned to its
// top; one below is brought in with half a row to spare where the scroll limit allows. For row
// height 30 and a top of 186, in a ten-row grid, the offset becomes 15 + 186 + 30 - 169 = 62.
void ExpandableListModel::reveal_selection() {
  const auto row = selected_row();
  if (!row) return;
  const float top = as_float(*row) * pitch();
  float s = scroll_offset;
  if (s > top) {
    s = top;
  } else if (top + row_height > s + visible_height()) {
    s = std::max(
        std::min(0.5f * row_height + top + row_height - visible_height(), largest_scroll_offset()),
        0.0f);
  }
  scroll_offset = s;
}

PresentationChange ExpandableListModel::collapse() {
  expanded = false;
  scroll_offset = 0.0f;
  // A selection that only the grid could show moves to the last collapsed slot: with five slots,
  // candidate 9 becomes 4.
  if (selected >= collapsed_row.size()) {
    selected = collapsed_row.empty() ? 0 : collapsed_row.size() - 1;
  }
  return PresentationChange::Collapsed;
}

PresentationChange ExpandableListModel::expand() {
  if (expanded) return PresentationChange::Unchanged;
  expanded = true;
  scroll_offset = 0.0f;
  reveal_selection();
  return PresentationChange::Expanded;
}

PresentationChange ExpandableListModel::select(std::size_t candidate) {
  if (candidate >= count) return PresentationChange::Unchanged;
  // The selection is stored before expand runs, because expand scrolls to whatever is selected at
  // that moment.
  selected = candidate;
  if (expanded) {
    reveal_selection();
    return PresentationChange::Unchanged;
  }
  if (candidate >= collapsed_row.size()) return expand();
  return PresentationChange::Unchanged;
}

PresentationChange ExpandableListModel::navigate(CandidateNavigation navigation) {
  if (count == 0) return PresentationChange::Unchanged;
  // The selection stops at the last candidate and does not wrap to the first.
  const auto next = [this] {
    return selected + 1 < count ? select(selected + 1) : PresentationChange::Unchanged;
  };
  if (!expanded) {
    switch (navigation) {
      case CandidateNavigation::Left:
      case CandidateNavigation::PreviousCandidate:
        return select(selected == 0 ? 0 : selected - 1);
      case CandidateNavigation::Right:
      case CandidateNavigation::NextCandidate:
        return next();
      case CandidateNavigation::Down:
      case CandidateNavigation::PageDown:
        // With every candidate already in the row there is nothing to unfold. Otherwise the grid
        // opens with the selection unchanged.
        if (collapsed_row.size() >= count) return PresentationChange::Unchanged;
        return expand();
      case CandidateNavigation::Up:
      case CandidateNavigation::PageUp:
        return PresentationChange::Unchanged;
    }
    return PresentationChange::Unchanged;
  }
  switch (navigation) {
    case CandidateNavigation::Left:
      if (selected > 0) return select(selected - 1);
      // Left on the first candidate leaves the grid, whereas PreviousCandidate stays there.
      return collapse();
    case CandidateNavigation::PreviousCandidate:
      if (selected > 0) return select(selected - 1);
      return PresentationChange::Unchanged;
    case CandidateNavigation::Right:
    case CandidateNavigation::NextCandidate:
      return next();
    case CandidateNavigation::Up: {
      if (const auto up = grid.vertical_target(selected, -1)) return select(*up);
      // Having no target above is not enough to collapse: the selection must also be in the top
      // row.
      if (selected_row() == std::optional<std::size_t>(0)) return collapse();
      return PresentationChange::Unchanged;
    }
    case CandidateNavigation::Down:
      if (const auto down = grid.vertical_target(selected, +1)) return select(*down);
      return PresentationChange::Unchanged;
    case CandidateNavigation::PageUp:
      return page_viewport(false);
    case CandidateNavigation::PageDown:
      return page_viewport(true);
  }
  return PresentationChange::Unchanged;
}

PresentationChange ExpandableListModel::page_viewport(bool down) {
  if (grid.rows.empty()) return PresentationChange::Unchanged;
  const auto found = grid.position_of(selected);
  if (!found) return PresentationChange::Unchanged;
  const auto [i, cell] = *found;
  // Adding half a pitch rounds the offset to the nearest row. With a pitch of 31, an offset of 50
  // gives row 2.
  const std::size_t first =
      saturating_index(std::floor((0.5f * pitch() + std::max(scroll_offset, 0.0f)) / pitch()));
  // Paging up folds the grid only when both the selection and the view are at the top; otherwise a
  // scrolled view is first brought back.
  if (!down && i == 0 && first == 0) return collapse();

  // With i = 7 and first = 4 the place is 3. Paging down aims at row 12 with row 9 on top, if the
  // grid is long enough; paging up aims at row 2 with row 0 on top.
  const std::size_t place = i > first ? i - first : 0;
  const std::size_t last = grid.rows.size() - 1;
  const std::size_t target = down ? std::min(i + 5, last) : (i > 5 ? i - 5 : 0);
  const auto& row = grid.rows[target];
  if (row.empty()) return PresentationChange::Unchanged;
  const auto over = grid.overlapping_candidate(target, cell.column, cell.column + cell.span, false);
  // A short row may have no cell under the old columns, so its last candidate is taken.
  const std::size_t candidate = over ? *over : row.back().candidate;

  // The selection keeps its place in the viewport.
  const std::size_t top_row = target > place ? target - place : 0;
  scroll_offset = std::min(as_float(top_row) * pitch(), largest_scroll_offset());
  selected = candidate;
  // Clamping the offset can leave the new row partly hidden, so this corrects it and must follow
  // the assignment to selected.
  reveal_selection();
  return PresentationChange::Unchanged;
}

void ExpandableListModel::on_viewport_scrolled(float offset) {
  // A scroll reported after collapsing is dropped, which keeps the offset at the 0 that collapse
  // set.
  if (!expanded) return;
  scroll_offset = clamp_or_low(offset, 0.0f, largest_scroll_offset());
}

float ExpandableListModel::slot_x(std::size_t slot) const {
  float x = 0.0f;
  // A slot past the end yields the width of the whole row, which collapsed_row_width relies on.
  for (std::size_t i = 0; i < slot && i < collapsed_row.size(); ++i) x += collapsed_row[i].width;
  return x;
}

std::optional<std::size_t> ExpandableListModel::hit_test(float x, float y) const {
  // NaN is no point either.
  if (!(x >= 0.0f) || !(y >= 0.0f)) return std::nullopt;
  if (expanded) {
    const float shifted = y + scroll_offset;
    const std::size_t row = saturating_index(std::floor(shifted / pitch()));
    if (row >= grid.rows.size()) return std::nullopt;
    // A point in the gap between two rows hits nothing.
    if (shifted - as_float(row) * pitch() >= row_height) return std::nullopt;
    const std::size_t column = saturating_index(std::floor(x / column_width));
    for (const GridCell& cell : grid.rows[row]) {
      if (cell.column <= column && column < cell.column + cell.span) return cell.candidate;
    }
    return std::nullopt;
  }
  if (y >= row_height) return std::nullopt;
  float start = 0.0f;
  for (const PageSlot& slot : collapsed_row) {
    // The right edge is excluded, so a point on a shared border belongs to the cell on its right.
    if (start <= x && x < start + slot.width) return slot.candidate;
    start += slot.width;
  }
  return std::nullopt;
}

// In the grid, slots count along the selected row, so the same slot names another candidate once
// the selection changes rows.
std::optional<std::size_t> ExpandableListModel::candidate_index_for_slot(std::size_t slot) const {
  if (expanded) {
    const auto row = selected_row();
    if (!row || slot >= grid.rows[*row].size()) return std::nullopt;
    return grid.rows[*row][slot].candidate;
  }
  if (slot >= collapsed_row.size()) return std::nullopt;
  return collapsed_row[slot].candidate;
}

std::optional<std::size_t> ExpandableListModel::selected_row() const {
  const auto found = grid.position_of(selected);
  if (!found) return std::nullopt;
  return found->first;
}

std::optional<Rect> ExpandableListModel::grid_cell_rect(std::size_t candidate) const {
  const auto found = grid.position_of(candidate);
  if (!found) return std::nullopt;
  const auto& [row, cell] = *found;
  // The scroll offset is not subtracted here; a caller placing this in the viewport has to account
  // for it.
  return Rect{as_float(cell.column) * column_width, as_float(row) * pitch(),
              as_float(cell.span) * column_width, row_height};
}

std::optional<Rect> ExpandableListModel::selected_row_rect() const {
  const auto row = selected_row();
  if (!row) return std::nullopt;
  return Rect{0.0f, as_float(*row) * pitch(), 6.0f * column_width, row_height};
}

std::optional<Rect> ExpandableListModel::collapsed_cell_rect(std::size_t slot) const {
  if (slot >= collapsed_row.size()) return std::nullopt;
  return Rect{slot_x(slot), 0.0f, collapsed_row[slot].width, row_height};
}

float ExpandableListModel::collapsed_row_width() const { return slot_x(collapsed_row.size()); }

float ExpandableListModel::collapsed_window_width() const {
  const float row = collapsed_row_width();
  // The extra width is added only when some candidates did not fit in the row.
  return collapsed_row.size() < count ? row + chrome_width : row;
}

// Pairs each collapsed cell with its place in the grid and lists the remaining candidates as
// appearing. The loop bound guarantees that collapsed_cell_rect has a value where it is
// dereferenced.
UnfoldPlan ExpandableListModel::unfold_plan() const {
  UnfoldPlan plan;
  for (std::size_t slot = 0; slot < collapsed_row.size(); ++slot) {
    const std::size_t candidate = collapsed_row[slot].candidate;
    if (const auto to = grid_cell_rect(candidate)) {
      plan.moves.push_back(UnfoldMove{*collapsed_cell_rect(slot), *to, candidate});
    }
  }
  for (std::size_t c = collapsed_row.size(); c < count; ++c) plan.appearing.push_back(c);
  plan.expand_control = Rect{collapsed_row_width(), 0.0f, chrome_width, row_height};
  return plan;
}

}  // namespace hoana::desktop_core::candidate_window
