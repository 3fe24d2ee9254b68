/*
 * Exercises the layout and navigation of a vertical candidate list without a window: measured
 * widths go in through VerticalListInput, and sizes, selection and scroll state are read back from
 * the model. Selecting, paging and scrolling change the same model, so the order of calls within a
 * test matters. The fake measurer fixes the metrics, which give a row pitch of 26: a cell of 25
 * and a gap of 1.
 */
#include "desktop/core/candidate_window/vertical_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "desktop/core/tests/fake_text_measurer.h"

namespace hoana::desktop_core::candidate_window {
namespace {

using Nav = keys::navigation::CandidateNavigation;

// Text size 17, default face, inline: cell height 25, inset 6, label column 13 + gap 2, 永 17.
CandidateMetrics metrics() {
  return CandidateMetrics::resolve(2, FontFace{}, false, testing::FakeTextMeasurer(0.5f));
}

// The annotation list is filled with empty values to the length of the widths, since the
// constructor throws when the lengths differ.
VerticalListModel model_of(std::size_t count, const CandidateMetrics& m, float width = 40,
                           bool overlay = false) {
  return VerticalListModel(VerticalListInput{
      .scroll_bar_overlays_content = overlay,
      .scroll_bar_width = 10,
      .metrics = m,
      .primary_widths = std::vector<float>(count, width),
      .annotation_widths = std::vector<std::optional<float>>(count),
      .maximum_width = 600,
  });
}

TEST(VerticalListModel, ViewportAndContentHeights) {
  const CandidateMetrics m = metrics();
  struct Case {
    std::size_t candidates;
    float viewport, content;
    std::size_t count, rendered;
  };
  // Five rows give 5 * 25 + 4 gaps = 129. A scrolling list shows nine rows and a half, 233 + 12.5,
  // and its content gains the same 12.5 at the end. Of 300 candidates 200 are kept.
  const Case cases[] = {
      {0, 0, 0, 0, 0},
      {5, 129, 129, 5, 5},
      {9, 233, 233, 9, 9},
      // Ten or more scroll: half a row more shows that the list goes on.
      {12, 245.5f, 323.5f, 12, 10},
      {300, 245.5f, 200 * 25 + 199 + 12.5f, 200, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.candidates);
    const auto model = model_of(c.candidates, m);
    // Floats can be compared exactly here because these sizes are multiples of one half.
    EXPECT_EQ(model.viewport_height, c.viewport);
    EXPECT_EQ(model.content_height, c.content);
    EXPECT_EQ(model.scroll_extent, c.content);
    EXPECT_EQ(model.count, c.count);
    EXPECT_EQ(model.rendered_rows, c.rendered);
  }
}

TEST(VerticalListModel, UnequalListsAreRefusedWithoutAbort) {
  const CandidateMetrics m = metrics();
  try {
    // Two widths face one annotation entry, so the constructor has to throw before FAIL is
    // reached.
    VerticalListModel model(VerticalListInput{
        .metrics = m, .primary_widths = {40, 40}, .annotation_widths = {std::nullopt}});
    FAIL() << "a model was made";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string_view(error.what()).find("one annotation measurement per candidate"),
              std::string_view::npos);
  }
}

TEST(VerticalListModel, WidthsAndScrollBarReserve) {
  const CandidateMetrics m = metrics();
  // natural = 6 + 15 + 40 + 6 = 67
  const auto few = model_of(5, m);
  EXPECT_EQ(few.window_width, 67.0f);
  EXPECT_EQ(few.content_width, 67.0f);
  EXPECT_EQ(few.right_inset, 6.0f);
  EXPECT_EQ(few.primary_column_width, 40.0f);

  // A bar beside the rows adds its whole width to the window, 67 + 10, and leaves the content at
  // 67.
  const auto beside = model_of(12, m);
  EXPECT_EQ(beside.window_width, 77.0f);
  EXPECT_EQ(beside.content_width, 67.0f);
  EXPECT_EQ(beside.right_inset, 6.0f);

  // A 10-wide bar over the rows with an inset of 6 needs 6 more.
  const auto over = model_of(12, m, 40, true);
  EXPECT_EQ(over.window_width, 73.0f);
  EXPECT_EQ(over.content_width, 73.0f);
  EXPECT_EQ(over.right_inset, 12.0f);
  EXPECT_EQ(over.primary_column_width, 40.0f);

  // Capped at the maximum, less the reserve; the text column shrinks to what is left.
  const auto wide = model_of(12, m, 1000);
  // The cap includes the bar: 600 - 10 leaves 590, of which 563 remain for the text after the
  // insets and the label column.
  EXPECT_EQ(wide.window_width, 600.0f);
  EXPECT_EQ(wide.primary_column_width, 590.0f - 6 - 15 - 6);

  VerticalListModel annotated(VerticalListInput{.metrics = m,
                                                .primary_widths = {40, 30},
                                                .annotation_widths = {std::nullopt, 25.0f},
                                                .maximum_width = 600});
  // The widest text, 40, and the widest annotation, 25, add up although they belong to different
  // rows.
  EXPECT_EQ(annotated.window_width, 6 + 15 + 40 + 25 + 7 + 6.0f);
}

TEST(VerticalListModel, NavigationStopsAtTheEnds) {
  const CandidateMetrics m = metrics();
  auto model = model_of(12, m);
  model.navigate(Nav::Up);
  EXPECT_EQ(model.selected, 0u);
  model.select(11);
  EXPECT_EQ(model.selected, 11u);
  model.navigate(Nav::Down);
  EXPECT_EQ(model.selected, 11u);
  model.navigate(Nav::PreviousCandidate);
  EXPECT_EQ(model.selected, 10u);

  auto big = model_of(300, m);
  // Index 250 lies past the 200 kept rows, so the call is ignored rather than clamped to the last
  // row.
  big.select(250);
  EXPECT_EQ(big.selected, 0u);
  auto none = model_of(0, m);
  // An empty list keeps index 0 although no row has it, so a reader must look at count first.
  none.navigate(Nav::Down);
  none.navigate(Nav::PageDown);
  EXPECT_EQ(none.selected, 0u);
}

TEST(VerticalListModel, RevealShowsTheRowAndHalfTheNext) {
  const CandidateMetrics m = metrics();
  auto model = model_of(30, m);
  model.select(9);
  // Row 9 starts at 234; its bottom at 259, plus half a row, less the viewport of 245.5.
  EXPECT_EQ(model.scroll_offset, 12.5f + 234 + 25 - 245.5f);
  // The offset works out as 26, exactly one row pitch, so row 1 comes first. rendered_rows counts
  // from row 0, so 11 means rows 0 to 10.
  EXPECT_EQ(model.first_visible_row, 1u);
  EXPECT_EQ(model.rendered_rows, 11u);
  model.select(0);
  EXPECT_EQ(model.scroll_offset, 0.0f);
  EXPECT_EQ(model.first_visible_row, 0u);
}

TEST(VerticalListModel, PageJumps) {
  const CandidateMetrics m = metrics();
  {
    auto model = model_of(30, m);
    model.select(2);
    // A page is nine rows: the viewport moves from row 0 to row 9 and the selection from 2 to 11.
    const auto [offset, extent] = model.jump_page(+1);
    EXPECT_EQ(model.first_visible_row, 9u);
    EXPECT_EQ(model.selected, 11u);
    EXPECT_EQ(offset, 9 * 26.0f);
    EXPECT_EQ(extent, model.content_height);
  }
  {
    // Row 9 is past the end of eight candidates: the last one.
    auto model = model_of(8, m);
    model.jump_page(+1);
    EXPECT_EQ(model.selected, 7u);
    model.jump_page(-1);
    EXPECT_EQ(model.selected, 0u);
  }
  {
    auto model = model_of(30, m);
    model.on_viewport_scrolled(4 * 26.0f);
    ASSERT_EQ(model.first_visible_row, 4u);
    // Row 6 is already in view, so selecting it does not scroll. It is two rows below the first
    // visible one, and after the jump that place is row 2; taking nine from 6 and clamping would
    // give 0.
    model.select(6);
    model.jump_page(-1);
    EXPECT_EQ(model.scroll_offset, 0.0f);
    EXPECT_EQ(model.first_visible_row, 0u);
    EXPECT_EQ(model.selected, 2u) << "the selection keeps its place in the viewport";
  }
  {
    // The last page may scroll to the top of the viewport; scrolling gives the overshoot back.
    auto model = model_of(12, m);
    // Content of 323.5 would stop the offset at 78, so the extent grows to 479.5 to let row 9
    // reach the top.
    const auto [offset, extent] = model.jump_page(+1);
    EXPECT_EQ(offset, 9 * 26.0f);
    EXPECT_EQ(extent, 245.5f + 9 * 26.0f);
    EXPECT_EQ(model.selected, 9u);
    model.on_viewport_scrolled(10);
    EXPECT_EQ(model.scroll_extent, model.content_height);
  }
}

// The first width depends on the ten rows rendered at the start, so the 120 of row 20 counts once
// scrolling reaches it. Neither the narrow row 30 nor the way back to the top may shrink the
// window.
TEST(VerticalListModel, WindowOnlyWidensWhileScrolling) {
  const CandidateMetrics m = metrics();
  std::vector<float> widths(40, 30);
  widths[20] = 120;  // out of sight at first
  widths[30] = 10;
  VerticalListModel model(
      VerticalListInput{.metrics = m,
                        .primary_widths = widths,
                        .annotation_widths = std::vector<std::optional<float>>(40),
                        .maximum_width = 600});
  const float start = model.window_width;
  float last = start;
  // The content is 1051.5 high, so the last step also covers an offset past its end.
  for (float offset = 0; offset <= 1100; offset += 50) {
    model.on_viewport_scrolled(offset);
    EXPECT_GE(model.window_width, last) << offset;
    last = model.window_width;
  }
  EXPECT_GT(last, start);
  EXPECT_EQ(model.rendered_rows, 40u);
  // A negative offset lands at 0 and the call gives 10 rows again, as at the start, while the
  // width is kept.
  EXPECT_EQ(model.on_viewport_scrolled(-30), 10u);
  EXPECT_EQ(model.scroll_offset, 0.0f);
  EXPECT_EQ(model.window_width, last);
}

TEST(VerticalListModel, BrokenMeasurementsStayDefined) {
  // NaN fails every ordered comparison, and infinity and 1e30 fit no integer row index, so
  // converting them unchecked would be undefined. Each value goes into the cell height, the widths
  // and the maximum at once.
  const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), -25.0f, 1e30f};
  for (const float value : values) {
    SCOPED_TRACE(value);
    CandidateMetrics m = metrics();
    m.cell_height = value;
    std::vector<float> widths(30, value);
    std::vector<std::optional<float>> annotations(30, value);
    VerticalListModel model(VerticalListInput{.scroll_bar_overlays_content = true,
                                              .scroll_bar_width = value,
                                              .metrics = m,
                                              .primary_widths = widths,
                                              .annotation_widths = annotations,
                                              .maximum_width = value});
    for (const Nav nav : {Nav::Down, Nav::PageDown, Nav::PageDown, Nav::Up, Nav::PageUp}) {
      model.navigate(nav);
    }
    model.select(29);
    model.on_viewport_scrolled(value);
    EXPECT_LE(model.rendered_rows, model.count);
    // The bound is strict, so the count must stay above zero even with a broken height.
    EXPECT_LT(model.selected, model.count);
  }
}

}  // namespace
}  // namespace hoana::desktop_core::candidate_window
