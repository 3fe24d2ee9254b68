/*
 * Tests a candidate row split into pages, from packing widths to navigation and hit testing.
 * HorizontalPageLayout::pack settles the budget and the pages; HorizontalListModel joins that
 * layout to a selection, an arrow width and a row height. The current page follows from the
 * selection, so moving the selection is what turns the page.
 */
#include "desktop/core/candidate_window/horizontal_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace hoana::desktop_core::candidate_window {
namespace {

using Nav = CandidateNavigation;

std::vector<std::size_t> page_sizes(const HorizontalPageLayout& layout) {
  std::vector<std::size_t> sizes;
  for (const Page& page : layout.pages) sizes.push_back(page.size());
  return sizes;
}

// Pages built by hand, candidates numbered in order.
HorizontalPageLayout pages_of(std::vector<std::vector<float>> widths, float budget) {
  HorizontalPageLayout layout;
  layout.budget = budget;
  // Runs on across pages, so the first slot of a page follows the last slot of the one before.
  std::size_t candidate = 0;
  for (const auto& page_widths : widths) {
    Page page;
    for (const float w : page_widths) page.push_back(PageSlot{candidate++, w});
    layout.pages.push_back(page);
  }
  return layout;
}

TEST(HorizontalPageLayout, PacksIntoPagesOfTheBudget) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<float> widths;
    float minimum, available;
    float budget;
    std::vector<std::size_t> sizes;
    std::vector<float> first_page_widths;
  };
  // The budget is nine minimum widths, 9 * 40 = 360, capped by the available width but no less
  // than one minimum: 100 available gives 100, and 20 gives 40. Twelve cells of 40 thus split into
  // 9 and 3. Cells are held between the minimum and the budget, so 250 becomes 100 and fills a
  // page alone, and 10 becomes 40. A NaN cell counts as 40.
  const Case cases[] = {
      {"nine to a page",
       std::vector<float>(12, 40),
       40,
       1000,
       360,
       {9, 3},
       std::vector<float>(9, 40)},
      {"wide cell clamped, alone", {250, 30, 30}, 40, 100, 100, {1, 2}, {100}},
      {"available below the minimum", {10, 90, 40}, 40, 20, 40, {1, 1, 1}, {40}},
      {"width over budget starts a page", {200, 200}, 40, 1000, 360, {1, 1}, {200}},
      {"unmeasured widths are the minimum", {nan, 50}, 40, 1000, 360, {2}, {40, 50}},
      {"unknown available width caps at the minimum", {90}, 40, nan, 40, {1}, {40}},
      {"nothing to pack", {}, 40, 1000, 360, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto layout = HorizontalPageLayout::pack(c.widths, c.minimum, c.available);
    EXPECT_EQ(layout.budget, c.budget);
    EXPECT_EQ(page_sizes(layout), c.sizes);
    std::vector<float> first;
    if (!layout.pages.empty()) {
      for (const PageSlot& slot : layout.pages[0]) first.push_back(slot.width);
    }
    EXPECT_EQ(first, c.first_page_widths);
  }
  EXPECT_EQ(HorizontalPageLayout::row_budget(40), 360.0f);
}

TEST(HorizontalPageLayout, LaysOutTwoHundredCandidatesAtMost) {
  // Nine cells fit on a page, so candidate 199 is on page 199 / 9 = 22, and the 50 widths past 200
  // get no page.
  const auto layout = HorizontalPageLayout::pack(std::vector<float>(250, 40), 40, 1000);
  EXPECT_EQ(layout.candidate_count(), 200u);
  EXPECT_EQ(layout.page_index_containing(199), 22u);
  EXPECT_EQ(layout.page_index_containing(200), std::nullopt);

  // An index past the laid-out candidates is ignored, not clamped: 210 leaves 5 selected.
  HorizontalListModel model{layout, 5, 20, 25};
  model.select(210);
  EXPECT_EQ(model.selected, 5u);
  model.select(199);
  EXPECT_EQ(model.selected, 199u);
}

TEST(HorizontalPageLayout, ChromeCountsOnlyWhenPagesAreNeeded) {
  // Three cells need 120 and fit in 130 without paging, so the whole 130 is the budget. The five
  // below need 200, so 30 is set aside for the chrome, and the 100 left hold two cells of 40.
  const std::vector<float> few(3, 40);
  EXPECT_EQ(HorizontalPageLayout::pack_with_chrome(few, 40, 130, 30).budget, 130.0f);
  EXPECT_EQ(page_sizes(HorizontalPageLayout::pack_with_chrome(few, 40, 130, 30)),
            std::vector<std::size_t>{3});
  const std::vector<float> many(5, 40);
  const auto paged = HorizontalPageLayout::pack_with_chrome(many, 40, 130, 30);
  EXPECT_EQ(paged.budget, 100.0f);
  EXPECT_EQ(page_sizes(paged), (std::vector<std::size_t>{2, 2, 1}));
}

TEST(HorizontalPageLayout, PageWidthsAndTargets) {
  const auto layout = pages_of({{50, 70}, {60, 70, 70}}, 200);
  EXPECT_EQ(layout.page_width(0), 120.0f);
  EXPECT_EQ(layout.page_width(7), 0.0f);
  struct Case {
    Nav navigation;
    std::size_t from;
    std::optional<std::size_t> expected;
  };
  // Page 0 holds 0 [0,50) and 1 [50,120), page 1 holds 2, 3 and 4. Stepping forward from 1 crosses
  // to the next page, while the ends 0 and 4 have no neighbour. Up and Down match spans between
  // adjacent pages, not slot numbers.
  const Case cases[] = {
      {Nav::Left, 0, std::nullopt},
      {Nav::PreviousCandidate, 3, 2},
      {Nav::Right, 4, std::nullopt},
      {Nav::NextCandidate, 1, 2},
      // [50, 120) down onto [0, 60) [60, 130) [130, 200): the first overlapping slot.
      {Nav::Down, 1, 2},
      {Nav::PageDown, 0, 2},
      {Nav::Down, 4, std::nullopt},
      {Nav::Up, 0, std::nullopt},
      // [130, 200) up: past the end of the shorter page, its last slot.
      {Nav::Up, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.navigation) << " from " << c.from);
    EXPECT_EQ(layout.target(c.navigation, c.from), c.expected);
  }
  // Upward, a span that reaches past the overlapped slot on the right takes the next slot.
  const auto upward = pages_of({{60, 70, 70}, {50, 70}}, 200);
  // Candidate 4 covers [50,120): it first meets 0 at [0,60) but runs on past 60, so 1 is taken.
  // Candidate 3 covers [0,50), which lies wholly under 0.
  EXPECT_EQ(upward.target(Nav::Up, 4), 1u);
  EXPECT_EQ(upward.target(Nav::Up, 3), 0u);
  EXPECT_EQ(HorizontalPageLayout::paged_target(upward.pages, 9, 1), std::nullopt);
}

TEST(HorizontalListModel, OnePageHasNoArrows) {
  // 50 + 60 = 110 is within the budget, so there is one page and the window is as wide as its
  // cells, without the 20 for arrows.
  HorizontalListModel model{HorizontalPageLayout::pack(std::vector<float>{50, 60}, 40, 1000), 0, 20,
                            25};
  EXPECT_EQ(model.arrow_rect(), std::nullopt);
  EXPECT_EQ(model.page_arrows(), std::pair(false, false));
  EXPECT_EQ(model.window_width(), 110.0f);
  EXPECT_EQ(model.content_width(), 110.0f);
  EXPECT_FALSE(model.is_empty());

  // With no pages the queries answer with zero, empty or nullopt, and navigate reports that
  // nothing moved.
  HorizontalListModel empty{HorizontalPageLayout::pack(std::vector<float>{}, 40, 1000), 0, 20, 25};
  EXPECT_TRUE(empty.is_empty());
  EXPECT_EQ(empty.window_width(), 0.0f);
  EXPECT_TRUE(empty.page_cell_rects().empty());
  EXPECT_EQ(empty.candidate_index_for_slot(0), std::nullopt);
  EXPECT_FALSE(empty.navigate(Nav::Right));
}

TEST(HorizontalListModel, PagesFollowTheSelection) {
  HorizontalListModel model{HorizontalPageLayout::pack(std::vector<float>(12, 40), 40, 1000), 0, 20,
                            25};
  // The arrows start where the full row of nine cells ends, at 360, and add their 20 to the
  // window's width.
  EXPECT_EQ(model.arrow_rect(), (Rect{360, 0, 20, 25}));
  EXPECT_EQ(model.window_width(), 380.0f);
  EXPECT_EQ(model.page_arrows(), std::pair(false, true));

  model.select(10);
  EXPECT_EQ(model.current_page(), 1u);
  EXPECT_EQ(model.page_arrows(), std::pair(true, false));
  // A short last page still takes the row's width, so the arrows stay put.
  EXPECT_EQ(model.content_width(), 360.0f);
  // Slots count from the start of the page: page 1 begins at candidate 9, so slot 2 is 11 and slot
  // 3 is vacant.
  EXPECT_EQ(model.candidate_index_for_slot(2), 11u);
  EXPECT_EQ(model.candidate_index_for_slot(3), std::nullopt);
  EXPECT_EQ(model.page_cell_rects(),
            (std::vector<CellRect>{{9, 0, 0, 40, 25}, {10, 40, 0, 40, 25}, {11, 80, 0, 40, 25}}));

  model.selected = 11;
  // navigate returns whether the selection moved: Right has nothing after 11, while Up finds a
  // page above.
  EXPECT_FALSE(model.navigate(Nav::Right));
  EXPECT_EQ(model.selected, 11u);
  EXPECT_TRUE(model.navigate(Nav::Up));
  EXPECT_EQ(model.current_page(), 0u);
}

TEST(HorizontalListModel, HitTest) {
  const HorizontalListModel model{
      HorizontalPageLayout::pack(std::vector<float>{50, 60, 70}, 40, 1000), 0, 20, 25};
  struct Case {
    float x, y;
    std::optional<std::size_t> expected;
  };
  // The cells cover [0,50), [50,110) and [110,180), each without its right edge, so 110 belongs to
  // the third and 180 to none. NaN compares false with everything and must come out as a miss on
  // either axis.
  const Case cases[] = {
      {0, 0, 0},
      {50, 10, 1},  // a cell's left edge belongs to it
      {109.5f, 24.9f, 1},
      {110, 10, 2},
      {179.9f, 10, 2},
      {180, 10, std::nullopt},
      {10, 25, std::nullopt},  // the row's bottom edge is outside
      {10, -1, std::nullopt},
      {-1, 10, std::nullopt},
      {std::numeric_limits<float>::quiet_NaN(), 10, std::nullopt},
      {10, std::numeric_limits<float>::quiet_NaN(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(model.hit_test(c.x, c.y), c.expected);
  }
}

}  // namespace
}  // namespace hoana::desktop_core::candidate_window
