/*
 * Turns one text size choice and a font face into the measurements of a candidate cell, then
 * answers width and height questions from them. resolve does the scaling and the font-wide
 * measuring once; for_content then adapts the height to a list with or without annotations, and
 * cell_width combines the stored insets with text widths from the two measure methods. The label
 * column is sized for the widest label of three key sets, so switching between those sets does not
 * move the text.
 */
#include "desktop/core/candidate_window/candidate_metrics.h"

#include <array>
#include <cmath>

#include "desktop/core/candidate_window/float_index.h"

namespace hoana::desktop_core::candidate_window {
namespace {

using keys::intent::CandidateSlotKeySet;

constexpr std::array<float, 5> kBaseSizes = {13.0f, 15.0f, 17.0f, 20.0f, 23.0f};

}  // namespace

CandidateMetrics CandidateMetrics::resolve(std::uint8_t size_choice, FontFace face, bool stacked,
                                           const TextMeasurer& measurer) {
  // The settings document only hands out the five choices; anything else reads as the largest.
  const float base = kBaseSizes[size_choice < kBaseSizes.size() ? size_choice : 4];
  // Sizes scale from a base of 16, and insets and spacing by a further 0.6. A base of 20 gives m =
  // 1.25 and k = 0.75, so 17.5 and 6.75 go into nearest for the annotation size and horizontal
  // inset.
  const float m = base * 0.0625f;
  const float k = 0.6f * m;

  CandidateMetrics metrics;
  metrics.face = face;
  metrics.stacked = stacked;
  metrics.primary_size = base;
  metrics.annotation_size = nearest(14.0f * m);
  metrics.annotation_gap = nearest(7.0f * m);
  metrics.label_size = nearest(10.0f * m);
  metrics.label_gap = nearest(2.0f * m);
  metrics.horizontal_inset = nearest(9.0f * k);
  metrics.vertical_inset = nearest(12.0f * k);
  metrics.line_gap = nearest(2.0f * m);
  metrics.cell_spacing = nearest(8.0f * k);

  const FontSpec primary{face, base};
  if (stacked) {
    const float h1 = measurer.line_height(primary);
    const float h2 = measurer.line_height(FontSpec{face, metrics.annotation_size});
    metrics.full_cell_height = std::ceil(h1 + h2 + metrics.line_gap + metrics.vertical_inset);
    metrics.stacked_line_heights = std::pair(h1, h2);
  } else if (face.first != 0) {
    // A measured line may raise the cell but never brings it below the base size. The default
    // face, handled next, takes its height from the base size without measuring.
    const float line = max_or(base, measurer.line_height(primary));
    metrics.full_cell_height = std::ceil(line + metrics.vertical_inset);
  } else {
    metrics.full_cell_height = base + metrics.vertical_inset;
  }
  metrics.cell_height = metrics.full_cell_height;

  float label_width = metrics.label_size;
  // Labels are measured in the default face whatever face the candidates use.
  const FontSpec label_font{FontFace{}, metrics.label_size};
  for (const std::string& label : CandidateIndexLabel::widest_label_forms()) {
    label_width = max_or(label_width, std::ceil(measurer.width(label, label_font)));
  }
  metrics.label_width = label_width + 2.0f;

  // One full-width character sets the least text width, so very short candidates still get cells
  // of a regular size.
  metrics.minimum_text_width = max_or(base, std::ceil(measurer.width("永", primary)));
  return metrics;
}

CandidateMetrics CandidateMetrics::for_content(bool has_annotation) const {
  CandidateMetrics copy = *this;
  if (stacked) {
    // This starts from full_cell_height, not cell_height, so a copy shortened for a list without
    // annotations regains its height when asked again with one.
    copy.cell_height = has_annotation ? full_cell_height : primary_size + vertical_inset;
  } else {
    copy.cell_height = full_cell_height;
  }
  return copy;
}

// The inset counts twice, once inside fixed and once on its own. With label 12, gap 2, inset 6,
// text 30, annotation 20 and annotation gap 7, a stacked cell is 56 wide and a side-by-side one
// 83.
float CandidateMetrics::cell_width(bool annotation_shown, float primary_width,
                                   float annotation_width) const {
  const float text = max_or(minimum_text_width, primary_width);
  const float fixed = label_width + label_gap + horizontal_inset;
  if (stacked) {
    const float annotation = annotation_shown ? annotation_width : 0.0f;
    return horizontal_inset + fixed + max_or(text, annotation);
  }
  if (annotation_shown) {
    return horizontal_inset + fixed + text + annotation_gap + annotation_width;
  }
  return horizontal_inset + fixed + text;
}

float CandidateMetrics::measure_primary_width(std::string_view text,
                                              const TextMeasurer& measurer) const {
  return std::ceil(measurer.width(text, FontSpec{face, primary_size}));
}

std::optional<float> CandidateMetrics::measure_annotation(std::optional<std::string_view> text,
                                                          const TextMeasurer& measurer) const {
  // Missing and empty annotations both give no value, so a caller can tell "no annotation" from a
  // width.
  if (!text || text->empty()) return std::nullopt;
  return std::ceil(measurer.width(*text, FontSpec{face, annotation_size}));
}

std::string CandidateIndexLabel::text_for_slot(std::size_t slot, CandidateSlotKeySet set) {
  if (slot > 8) return {};
  return keys::intent::label_for_slot(set, slot);
}

std::vector<std::string> CandidateIndexLabel::widest_label_forms() {
  std::vector<std::string> labels;
  labels.reserve(27);
  for (std::size_t slot = 0; slot < 9; ++slot) {
    for (const auto set : {CandidateSlotKeySet::Letters, CandidateSlotKeySet::Digits,
                           CandidateSlotKeySet::PhoneticSymbols}) {
      labels.push_back(keys::intent::label_for_slot(set, slot));
    }
  }
  return labels;
}

}  // namespace hoana::desktop_core::candidate_window
