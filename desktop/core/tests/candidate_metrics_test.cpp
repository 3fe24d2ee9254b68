/*
 * Checks the sizes that lay out candidate cells, from the text size choice to cell heights and
 * widths, along with the conversion of float counts to indices and the slot labels. A fake
 * measurer stands in for real fonts: its widths are characters times text size times a set factor,
 * and its line heights can be set for each size. Expected values can therefore be worked out by
 * hand, and unusable measurements such as NaN can be forced.
 */
#include "desktop/core/candidate_window/candidate_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "desktop/core/candidate_window/float_index.h"
#include "desktop/core/tests/fake_text_measurer.h"

namespace hoana::desktop_core::candidate_window {
namespace {

using keys::intent::CandidateSlotKeySet;
using testing::FakeTextMeasurer;

constexpr FontFace kDefaultFace{};
// Differs from the default face, which is enough to make the one-line height depend on a measured
// line.
constexpr FontFace kCustomFace{1, 7};

TEST(CandidateMetrics, RoundedSizesFollowTheTextSizeChoice) {
  struct Case {
    std::uint8_t choice;
    float primary, annotation, annotation_gap, label, label_gap, h_inset, v_inset, line_gap,
        spacing;
  };
  // At choice 2 the text size is 17, and 17 × 0.6 / 16 is 0.6375. Times 9 that is 5.7375, times 12
  // it is 7.65 and times 8 it is 5.1, which round to the insets 6 and 8 and the spacing 5.
  const Case cases[] = {
      {0, 13, 11, 6, 8, 2, 4, 6, 2, 4},
      {2, 17, 15, 7, 11, 2, 6, 8, 2, 5},
      // 23 × 0.6 / 16 × 9 = 7.7625, × 12 = 10.35, × 8 = 6.9.
      {4, 23, 20, 10, 14, 3, 8, 10, 3, 7},
  };
  const FakeTextMeasurer measurer;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.choice));
    const auto m = CandidateMetrics::resolve(c.choice, kDefaultFace, false, measurer);
    EXPECT_EQ(m.primary_size, c.primary);
    EXPECT_EQ(m.annotation_size, c.annotation);
    EXPECT_EQ(m.annotation_gap, c.annotation_gap);
    EXPECT_EQ(m.label_size, c.label);
    EXPECT_EQ(m.label_gap, c.label_gap);
    EXPECT_EQ(m.horizontal_inset, c.h_inset);
    EXPECT_EQ(m.vertical_inset, c.v_inset);
    EXPECT_EQ(m.line_gap, c.line_gap);
    EXPECT_EQ(m.cell_spacing, c.spacing);
  }
}

TEST(CandidateMetrics, CellHeightsByArrangement) {
  FakeTextMeasurer measurer;
  const auto plain = CandidateMetrics::resolve(2, kDefaultFace, false, measurer);
  // Text size 17 plus the vertical inset 8.
  EXPECT_EQ(plain.cell_height, 25.0f);
  EXPECT_EQ(plain.full_cell_height, 25.0f);
  EXPECT_EQ(measurer.line_height_calls, 0) << "the default face is never measured for height";
  EXPECT_FALSE(plain.stacked_line_heights);

  measurer.set_line_height(17, 20);
  measurer.set_line_height(15, 18);
  const auto stacked = CandidateMetrics::resolve(2, kDefaultFace, true, measurer);
  // Both measured lines, the line gap and the inset: 20 + 18 + 2 + 8.
  EXPECT_EQ(stacked.full_cell_height, 48.0f);
  EXPECT_EQ(stacked.cell_height, 48.0f);
  EXPECT_EQ(stacked.stacked_line_heights, std::pair(20.0f, 18.0f));
  // Metrics resolved as stacked can still give the one-line height, 17 + 8, when asked for content
  // without a second line. Metrics that are not stacked stay at 25.
  EXPECT_EQ(stacked.for_content(false).cell_height, 25.0f);
  EXPECT_EQ(stacked.for_content(true).cell_height, 48.0f);
  EXPECT_EQ(plain.for_content(false).cell_height, 25.0f);

  // Another face: the measured line, never less than the text size, rounded up.
  measurer.set_line_height(17, 21.2f);
  // 21.2 + 8 is 29.2, which rounds up to 30. The 9 set below is under the text size, so 17 is used
  // and the height returns to 25.
  EXPECT_EQ(CandidateMetrics::resolve(2, kCustomFace, false, measurer).full_cell_height, 30.0f);
  measurer.set_line_height(17, 9.0f);
  EXPECT_EQ(CandidateMetrics::resolve(2, kCustomFace, false, measurer).full_cell_height, 25.0f);
}

TEST(CandidateMetrics, LabelColumnAndMinimumTextWidthFollowTheMeasurer) {
  struct Case {
    float advance;
    float label_width;
    float minimum_text_width;
  };
  // In the last row 1.03 × 11 is 11.33 and 1.03 × 17 is 17.51, so they round up to 12 and 18. A
  // factor of 0.5 would give 5.5 and 8.5, both below their floors of 11 and 17.
  const Case cases[] = {
      // Narrow glyphs: the label size and the text size are the floors.
      {0.5f, 11 + 2, 17},
      // One character at label size 11 is 22 wide; 永 at 17 is 34.
      {2.0f, 22 + 2, 34},
      {1.03f, 12 + 2, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.advance);
    const auto m = CandidateMetrics::resolve(2, kDefaultFace, false, FakeTextMeasurer(c.advance));
    EXPECT_EQ(m.label_width, c.label_width);
    EXPECT_EQ(m.minimum_text_width, c.minimum_text_width);
  }
}

TEST(CandidateMetrics, BrokenMeasurementsFallBack) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  FakeTextMeasurer measurer;
  // Every measurement is now NaN, so each finite result below comes from a floor: 17 + 8 for the
  // height, 11 + 2 for the label column and 17 for the text.
  measurer.answer_always(nan);
  const auto inline_custom = CandidateMetrics::resolve(2, kCustomFace, false, measurer);
  EXPECT_EQ(inline_custom.full_cell_height, 25.0f);
  EXPECT_EQ(inline_custom.label_width, 13.0f);
  EXPECT_EQ(inline_custom.minimum_text_width, 17.0f);
  // NaN passed in directly is also replaced by the minimum text width.
  EXPECT_EQ(inline_custom.cell_width(false, nan, nan), 6 + 13 + 2 + 6 + 17.0f);

  measurer.answer_always(-40.0f);
  const auto negative = CandidateMetrics::resolve(2, kCustomFace, false, measurer);
  EXPECT_EQ(negative.full_cell_height, 25.0f);
  EXPECT_EQ(negative.minimum_text_width, 17.0f);

  // Nothing in the stacked arrangement has a fallback: the height stays what was measured.
  measurer.answer_always(nan);
  // Tested with isnan because NaN never compares equal, even to itself.
  EXPECT_TRUE(std::isnan(CandidateMetrics::resolve(2, kDefaultFace, true, measurer).cell_height));
  measurer.answer_always(std::numeric_limits<float>::infinity());
  // Infinity exceeds the text size, so the floor that catches NaN and negative heights lets it
  // through.
  EXPECT_TRUE(std::isinf(CandidateMetrics::resolve(2, kCustomFace, false, measurer).cell_height));
}

TEST(CandidateMetrics, MeasuredWidthsRoundUp) {
  const FakeTextMeasurer measurer(0.55f);
  const auto m = CandidateMetrics::resolve(2, kDefaultFace, false, measurer);
  EXPECT_EQ(m.measure_primary_width("ab", measurer), 19.0f);  // 18.7
  EXPECT_EQ(m.measure_annotation("abc", measurer), 25.0f);    // 24.75 at size 15
  // Empty and absent text both mean no annotation, reported as no value and not as a width of 0.
  EXPECT_EQ(m.measure_annotation("", measurer), std::nullopt);
  EXPECT_EQ(m.measure_annotation(std::nullopt, measurer), std::nullopt);
}

TEST(CandidateMetrics, CellWidths) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  CandidateMetrics inline_metrics =
      CandidateMetrics::resolve(2, kDefaultFace, false, FakeTextMeasurer(0.5f));
  // A copy with only the arrangement changed, so differences between the rows come from stacking
  // and not from other sizes.
  CandidateMetrics stacked_metrics = inline_metrics;
  stacked_metrics.stacked = true;
  // inset 6, label column 13, label gap 2, minimum text 17, annotation gap 7
  struct Case {
    const CandidateMetrics* metrics;
    bool annotation_shown;
    float primary, annotation, expected;
  };
  // Every row starts from 6 + 13 + 2 + 6 = 27. Inline, a shown annotation adds its gap and width:
  // 27 + 40 + 7 + 30 = 104. Stacked, the wider line counts: 27 + 60 = 87. A NaN annotation leaves
  // the primary text's 40, giving 67.
  const Case cases[] = {
      {&inline_metrics, false, 40, 30, 6 + 13 + 2 + 6 + 40},
      {&inline_metrics, true, 40, 30, 6 + 13 + 2 + 6 + 40 + 7 + 30},
      // A one-character candidate is never narrower than 永.
      {&inline_metrics, false, 5, 0, 6 + 13 + 2 + 6 + 17},
      {&stacked_metrics, true, 40, 60, 6 + 13 + 2 + 6 + 60},
      {&stacked_metrics, true, 40, nan, 6 + 13 + 2 + 6 + 40},
      // Hidden, the annotation counts for nothing however wide.
      {&stacked_metrics, false, 40, 500, 6 + 13 + 2 + 6 + 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.metrics->cell_width(c.annotation_shown, c.primary, c.annotation), c.expected);
  }
}

TEST(CandidateMetrics, FloatCountsBecomeIndicesWithSaturation) {
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  struct Case {
    float value;
    std::size_t expected;
  };
  // Fractions are cut off, not rounded, and NaN and negative values give 0. With a 64-bit size_t
  // the limit is about 1.845e19, so 1.9e19 saturates.
  const Case cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {-std::numeric_limits<float>::infinity(), 0},
      {-3.5f, 0},
      {-0.0f, 0},
      {0.99f, 0},
      {9.0f, 9},
      {10.44f, 10},
      {1.9e19f, kMax},
      {1e30f, kMax},
      {std::numeric_limits<float>::infinity(), kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(saturating_index(c.value), c.expected);
  }
  // Large but still below the limit, so it must convert normally and not saturate early.
  EXPECT_EQ(saturating_index(1.6e19f), static_cast<std::size_t>(1.6e19f));
}

TEST(CandidateMetrics, IndexLabels) {
  EXPECT_EQ(CandidateIndexLabel::text_for_slot(0, CandidateSlotKeySet::Letters), "q");
  EXPECT_EQ(CandidateIndexLabel::text_for_slot(8, CandidateSlotKeySet::Letters), ";");
  EXPECT_EQ(CandidateIndexLabel::text_for_slot(8, CandidateSlotKeySet::PhoneticSymbols), "9");
  // Slots 0 to 8 have labels; slot 9 is past the end and gives empty text.
  EXPECT_EQ(CandidateIndexLabel::text_for_slot(9, CandidateSlotKeySet::Digits), "");
  EXPECT_EQ(CandidateIndexLabel::text_for_slot(9, CandidateSlotKeySet::Letters), "");

  const auto forms = CandidateIndexLabel::widest_label_forms();
  // Nine slots times three key sets, grouped by slot: slot 0 fills indices 0 to 2, and slot 8
  // starts at 8 × 3 = 24. The assertion also guards the indexing below.
  ASSERT_EQ(forms.size(), 27u);
  EXPECT_EQ(forms[0], "q");
  EXPECT_EQ(forms[1], "1");
  EXPECT_EQ(forms[2], "1");
  EXPECT_EQ(forms[24], ";");
  EXPECT_EQ(forms[26], "9");
}

}  // namespace
}  // namespace hoana::desktop_core::candidate_window
