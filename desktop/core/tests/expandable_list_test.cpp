/*
 * Pins the geometry and navigation of a candidate list that shows one collapsed row and can unfold
 * into a scrolling grid. The layout tests feed widths to ExpandedGridLayout::compute and check
 * where each candidate lands; the model tests build an ExpandableListModel and steer it with
 * navigate, select, expand and scroll calls. A model carries its expanded flag, selection and
 * scroll offset from call to call, so the steps within a test build on those before. The change a
 * call returns is about expanding or collapsing, which is why the selection is checked apart from
 * it.
 */
#include "desktop/core/candidate_window/expandable_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace hoana::desktop_core::candidate_window {
namespace {

using Nav = keys::navigation::CandidateNavigation;
using Change = PresentationChange;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Reduces a grid to column and span pairs, row by row, to compare with plain nested lists.
// Candidate numbers are left out, so two swapped cells of equal span would go unnoticed here.
std::vector<std::vector<std::pair<std::size_t, std::size_t>>> columns_and_spans(
    const ExpandedGridLayout& grid) {
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> rows;
  for (const auto& row : grid.rows) {
    auto& out = rows.emplace_back();
    for (const GridCell& cell : row) out.emplace_back(cell.column, cell.span);
  }
  return rows;
}

TEST(ExpandedGridLayout, SpansWholeColumns) {
  using Rows = std::vector<std::vector<std::pair<std::size_t, std::size_t>>>;
  struct Case {
    const char* name;
    std::vector<float> widths;
    std::size_t columns;
    Rows rows;
  };
  // A cell spans its width divided by the column width of 50, rounded up: 30 gives 1, 60 gives 2,
  // 130 gives 3. The first four cells use 1 + 1 + 3 + 1 = 6 columns, so the 60 opens a new row at
  // column 0. A width of 400 would need 8 columns and is cut to 6, which leaves the 10 to the next
  // row.
  const Case cases[] = {
      {"spans 1 1 3 1, then a span of 2 wraps",
       {30, 30, 130, 30, 60},
       6,
       {{{0, 1}, {1, 1}, {2, 3}, {5, 1}}, {{0, 2}}}},
      {"wider than the grid takes all of it", {400, 10}, 6, {{{0, 6}}, {{0, 1}}}},
      {"zero, negative, NaN and infinite widths take one column",
       {0, -5, kNaN, kInf},
       6,
       {{{0, 1}, {1, 1}, {2, 1}, {3, 1}}}},
      {"zero columns count as one", {30, 30}, 0, {{{0, 1}}, {{0, 1}}}},
      {"nothing", {}, 6, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto grid = ExpandedGridLayout::compute(c.widths, c.columns, 50);
    EXPECT_EQ(columns_and_spans(grid), c.rows);
  }
}

TEST(ExpandedGridLayout, VerticalTargets) {
  // Row 0: 0 [0,1) 1 [1,2) 2 [2,5) 3 [5,6); row 1: 4 [0,2) 5 [2,4) 6 [4,6); row 2: 7 [0,1).
  const auto grid =
      ExpandedGridLayout::compute(std::vector<float>{30, 30, 130, 30, 60, 100, 100, 10}, 6, 50);
  struct Case {
    std::size_t candidate;
    std::int32_t direction;
    std::optional<std::size_t> expected;
  };
  // Downward the first overlapping cell wins: 2 at [2,5) lies over both 5 and 6 and goes to 5.
  // There is no row above 0 or below 7, and 99 is not in the grid, so these have no target.
  const Case cases[] = {
      {0, -1, std::nullopt},
      {2, +1, 5},
      {3, +1, 6},
      {4, -1, 0},
      // [2,4) up onto 2 [2,5): starts at the same column, no tie-break.
      {5, -1, 2},
      // [4,6) up: 2 starts left of it and 3 lies over it too.
      {6, -1, 3},
      {6, +1, 7},  // nothing over [4,6) below: the row's last cell
      {7, +1, std::nullopt},
      {99, +1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.candidate << " " << c.direction);
    EXPECT_EQ(grid.vertical_target(c.candidate, c.direction), c.expected);
  }
  // The span [1,3) of row 1 touches 4 [0,2) and 5 [2,4): true takes the first, false passes over 4
  // because it starts left of the span and 5 overlaps too. Nothing in row 2 reaches [3,6), so the
  // fallback to a row's last cell belongs to vertical_target, not to this lookup. Row 3 does not
  // exist.
  EXPECT_EQ(grid.overlapping_candidate(1, 1, 3, true), 4u);
  EXPECT_EQ(grid.overlapping_candidate(1, 1, 3, false), 5u);
  EXPECT_EQ(grid.overlapping_candidate(2, 3, 6, true), std::nullopt);
  EXPECT_EQ(grid.overlapping_candidate(3, 0, 6, true), std::nullopt);
}

// Each candidate 1000 wide fills a row: column width min(1000, 600) / 6 = 100.
ExpandableListModel one_per_row(std::size_t rows) {
  return ExpandableListModel(std::vector<float>(rows, 1000),
                             ExpandableListConfig{10, 600, 30, 0, 25});
}

// Row of 40-wide cells in 100 units: two fit collapsed; the grid rows hold six.
ExpandableListModel narrow_row(std::size_t count, float available = 100) {
  return ExpandableListModel(std::vector<float>(count, 40),
                             ExpandableListConfig{40, available, 0, 0, 25});
}

TEST(ExpandableListModel, GridGeometry) {
  const auto ten = one_per_row(10);
  EXPECT_EQ(ten.column_width, 100.0f);
  // Ten rows of 25 with nine gaps of 1 make 259, and 141.5 is five and a half row heights plus
  // four gaps. The largest offset is five row pitches of 26, so row 5 can reach the top; content
  // less viewport would stop at 117.5.
  EXPECT_EQ(ten.content_height(), 259.0f);
  EXPECT_EQ(ten.visible_height(), 141.5f);
  EXPECT_EQ(ten.largest_scroll_offset(), 130.0f);

  // Two rows need 2 * 25 + 1 = 51, which is below the viewport's limit, so the height shrinks to
  // the content and nothing scrolls.
  const auto two = one_per_row(2);
  EXPECT_EQ(two.content_height(), 51.0f);
  EXPECT_EQ(two.visible_height(), 51.0f);
  EXPECT_EQ(two.largest_scroll_offset(), 0.0f);

  const auto none = ExpandableListModel({}, ExpandableListConfig{40, 600, 30, 0, 25});
  EXPECT_EQ(none.count, 0u);
  EXPECT_TRUE(none.collapsed_row.empty());
  EXPECT_EQ(none.content_height(), 0.0f);
  EXPECT_EQ(none.collapsed_window_width(), 0.0f);

  // The model keeps 200 of the 250 widths, so the last grid cell is candidate 199.
  const auto many =
      ExpandableListModel(std::vector<float>(250, 40), ExpandableListConfig{40, 600, 30, 0, 25});
  EXPECT_EQ(many.count, 200u);
  EXPECT_EQ(many.grid.rows.back().back().candidate, 199u);
}

TEST(ExpandableListModel, CollapsedRowAndItsWidths) {
  // 40 + 40 fits in 100 and a third cell would reach 120, so the collapsed row holds two and slot
  // 2 has no rectangle.
  auto model = narrow_row(5);
  ASSERT_EQ(model.collapsed_row.size(), 2u);
  EXPECT_EQ(model.collapsed_row_width(), 80.0f);
  EXPECT_EQ(model.collapsed_window_width(), 80.0f + model.chrome_width);
  EXPECT_EQ(model.collapsed_cell_rect(1), (Rect{40, 0, 40, 25}));
  EXPECT_EQ(model.collapsed_cell_rect(2), std::nullopt);

  const auto fits =
      ExpandableListModel(std::vector<float>(2, 40), ExpandableListConfig{40, 100, 30, 0, 25});
  EXPECT_EQ(fits.collapsed_window_width(), 80.0f) << "no expand control when all fit";
}

TEST(ExpandableListModel, CollapsedNavigation) {
  auto model = narrow_row(5);
  // Unchanged speaks of the presentation alone: Left and Up have nowhere to go from candidate 0,
  // while Right returns the same value yet moves the selection to 1.
  EXPECT_EQ(model.navigate(Nav::Left), Change::Unchanged);
  EXPECT_EQ(model.navigate(Nav::Up), Change::Unchanged);
  EXPECT_EQ(model.navigate(Nav::Right), Change::Unchanged);
  EXPECT_EQ(model.selected, 1u);
  // Past the row's last slot: the next candidate, in the grid.
  EXPECT_EQ(model.navigate(Nav::Right), Change::Expanded);
  EXPECT_TRUE(model.expanded);
  EXPECT_EQ(model.selected, 2u);

  // PageDown opens the grid but keeps candidate 0 selected, whereas Right past the last slot also
  // stepped on. Expanding an open grid changes nothing.
  auto down = narrow_row(5);
  EXPECT_EQ(down.navigate(Nav::PageDown), Change::Expanded);
  EXPECT_EQ(down.selected, 0u);
  EXPECT_EQ(down.expand(), Change::Unchanged);

  // With both candidates in the row there is nothing to unfold, so Down leaves it closed and
  // stepping forward stops at 1 without wrapping.
  auto all_fit = narrow_row(2);
  EXPECT_EQ(all_fit.navigate(Nav::Down), Change::Unchanged);
  EXPECT_EQ(all_fit.navigate(Nav::NextCandidate), Change::Unchanged);
  EXPECT_EQ(all_fit.navigate(Nav::NextCandidate), Change::Unchanged);
  EXPECT_EQ(all_fit.selected, 1u);
  EXPECT_FALSE(all_fit.expanded);

  auto empty = narrow_row(0);
  for (const Nav nav : {Nav::Left, Nav::Right, Nav::Up, Nav::Down, Nav::PageUp, Nav::PageDown}) {
    EXPECT_EQ(empty.navigate(nav), Change::Unchanged);
  }
  EXPECT_EQ(empty.select(0), Change::Unchanged);
}

TEST(ExpandableListModel, CollapsingFromTheFirstGridRow) {
  // Six columns put 0 to 5 in the first grid row and 6 to 9 in the second. Selecting 4 expands
  // because the collapsed row ends at 1.
  auto model = narrow_row(10);
  EXPECT_EQ(model.select(4), Change::Expanded);
  EXPECT_EQ(model.navigate(Nav::Up), Change::Collapsed);
  EXPECT_FALSE(model.expanded);
  EXPECT_EQ(model.selected, 1u) << "pulled back to the row's last slot";

  // Candidate 7 sits at column 1 of the second row, so Up still has a row to go to and lands on 1
  // with the grid open; the next upward move collapses it.
  EXPECT_EQ(model.select(7), Change::Expanded);
  EXPECT_EQ(model.navigate(Nav::Up), Change::Unchanged);
  EXPECT_EQ(model.selected, 1u);
  EXPECT_EQ(model.navigate(Nav::PageUp), Change::Collapsed);

  model.expand();
  // Writing the field sets the start without the expanding or scrolling that select may do. From
  // candidate 0, PreviousCandidate stays in the grid but Left closes it.
  model.selected = 0;
  EXPECT_EQ(model.navigate(Nav::PreviousCandidate), Change::Unchanged);
  EXPECT_TRUE(model.expanded);
  EXPECT_EQ(model.navigate(Nav::Left), Change::Collapsed);
}

TEST(ExpandableListModel, ScrollingTheGrid) {
  auto model = one_per_row(10);
  model.expand();
  model.select(2);
  EXPECT_EQ(model.scroll_offset, 0.0f);
  // A page is five rows: the selection goes from 2 to 7 and the offset from 0 to 5 * 26 = 130.
  EXPECT_EQ(model.page_viewport(true), Change::Unchanged);
  EXPECT_EQ(model.selected, 7u);
  EXPECT_EQ(model.scroll_offset, 130.0f);
  // Row 7 is still the third row from the viewport's top.
  EXPECT_EQ(model.hit_test(10, 2 * 26 + 1), 7u);

  EXPECT_EQ(model.page_viewport(true), Change::Unchanged);
  EXPECT_EQ(model.selected, 9u) << "clamped to the last row";
  // The rectangle is in content coordinates: its top is 234, with the scroll offset not taken off.
  EXPECT_EQ(model.selected_row_rect(), (Rect{0, 9 * 26, 600, 25}));

  model.on_viewport_scrolled(-4);
  EXPECT_EQ(model.scroll_offset, 0.0f);
  model.on_viewport_scrolled(kNaN);
  EXPECT_EQ(model.scroll_offset, 0.0f);
  model.on_viewport_scrolled(1000);
  EXPECT_EQ(model.scroll_offset, 130.0f);

  // Revealing a row below the viewport shows half of the next one too.
  model.on_viewport_scrolled(0);
  model.select(5);
  // Row 5 ends at 155; half a row more makes 167.5, and less the viewport's 141.5 that leaves an
  // offset of 26.
  EXPECT_EQ(model.scroll_offset, 12.5f + 130 + 25 - 141.5f);

  auto collapsed = one_per_row(10);
  collapsed.on_viewport_scrolled(50);
  EXPECT_EQ(collapsed.scroll_offset, 0.0f) << "only the expanded grid scrolls";
}

TEST(ExpandableListModel, HitTest) {
  auto model = narrow_row(10);
  EXPECT_EQ(model.hit_test(45, 10), 1u);
  EXPECT_EQ(model.hit_test(85, 10), std::nullopt);
  EXPECT_EQ(model.hit_test(10, 25), std::nullopt);
  model.expand();
  // Column width min(360, 240) / 6 = 40.
  struct Case {
    float x, y;
    std::optional<std::size_t> expected;
  };
  // With a row pitch of 26, (45, 26) is row 1, column 1: 6 + 1 = 7. Ten candidates fill two rows,
  // so y 60 lies below them. The point (85, 10) missed the collapsed row and now meets candidate
  // 2.
  const Case cases[] = {
      {0, 0, 0},
      {85, 10, 2},
      {45, 25.5f, std::nullopt},  // the gap
      {45, 26, 7},
      {10, 60, std::nullopt},
      {-1, 0, std::nullopt},
      {0, -1, std::nullopt},
      {kNaN, 0, std::nullopt},
      {0, kInf, std::nullopt},
      {1e9f, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(model.hit_test(c.x, c.y), c.expected);
  }
  EXPECT_EQ(model.candidate_index_for_slot(3), 3u);
  // Slots count within the selected row: with 8 selected the row starts at 6, so slot 1 is 7, and
  // slot 4 would be 10, past the last candidate.
  model.select(8);
  EXPECT_EQ(model.candidate_index_for_slot(1), 7u);
  EXPECT_EQ(model.candidate_index_for_slot(4), std::nullopt);
}

TEST(ExpandableListModel, UnfoldPlan) {
  // The plan comes from a const model that is still collapsed: cells already visible get a start
  // and an end rectangle, the others are listed as appearing. Grid columns are as wide as the
  // collapsed cells here, so both moves stay in place.
  const auto model = narrow_row(5);
  const UnfoldPlan plan = model.unfold_plan();
  EXPECT_EQ(plan.moves, (std::vector<UnfoldMove>{{{0, 0, 40, 25}, {0, 0, 40, 25}, 0},
                                                 {{40, 0, 40, 25}, {40, 0, 40, 25}, 1}}));
  EXPECT_EQ(plan.appearing, (std::vector<std::size_t>{2, 3, 4}));
  EXPECT_EQ(plan.expand_control, (Rect{80, 0, 0, 25}));
  EXPECT_EQ(model.grid_cell_rect(4), (Rect{160, 0, 40, 25}));
  EXPECT_EQ(model.grid_cell_rect(5), std::nullopt);
}

TEST(ExpandableListModel, BrokenSizesStayDefined) {
  // Each value serves as every width, config field and coordinate. The calls need only return,
  // with the selection no higher than count; what hit_test answers is left open.
  for (const float value : {kNaN, kInf, -30.0f, 0.0f}) {
    SCOPED_TRACE(value);
    ExpandableListModel model(std::vector<float>(30, value),
                              ExpandableListConfig{value, value, value, value, value});
    for (const Nav nav : {Nav::Right, Nav::Down, Nav::PageDown, Nav::PageUp, Nav::Up, Nav::Left}) {
      model.navigate(nav);
    }
    model.expand();
    model.on_viewport_scrolled(value);
    model.hit_test(value, value);
    model.hit_test(5, 5);
    EXPECT_LE(model.selected, model.count);
  }
}

}  // namespace
}  // namespace hoana::desktop_core::candidate_window
