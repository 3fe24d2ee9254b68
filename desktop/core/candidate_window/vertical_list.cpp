/*
 * Keeps the geometry of a scrolling column of candidates. Heights are settled at construction,
 * while widths are measured over the first `rendered_rows` rows, a count that grows as scrolling
 * brings in new ones. Selection moves go through `select` and `reveal` to `show_from`, which sets
 * the offset and resolves the widths again when needed. `scroll_extent` starts at the content
 * height; `jump_page` may raise it, and `on_viewport_scrolled` lowers it again.
 */
#include "desktop/core/candidate_window/vertical_list.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "desktop/core/candidate_window/float_index.h"
#include "desktop/core/candidate_window/horizontal_list.h"

namespace hoana::desktop_core::candidate_window {

using keys::navigation::CandidateNavigation;

VerticalListModel::VerticalListModel(const VerticalListInput& input)
    : scroll_bar_overlays_content(input.scroll_bar_overlays_content),
      scroll_bar_width(input.scroll_bar_width),
      metrics(input.metrics),
      maximum_width(input.maximum_width) {
  // Checked before the copies below, which take `count` elements from both lists by iterator.
  if (input.primary_widths.size() != input.annotation_widths.size()) {
    throw std::invalid_argument(
        "vertical candidate list needs one annotation measurement per candidate");
  }
  const std::size_t len = input.primary_widths.size();
  count = std::min(len, kMaxLaidOutCandidates);
  const float c = metrics.cell_height;
  row_height = c;
  const float half = len >= 10 ? 0.5f * c : 0.0f;
  // The guard keeps `rows - 1` and `count - 1` from wrapping below zero in an empty list.
  if (len > 0) {
    const std::size_t rows = std::min<std::size_t>(len, 9);
    // Rows are one unit apart. With a cell height of 20 and 12 candidates, the viewport is 180 + 8
    // + 10 = 198 and the content 240 + 11 + 10 = 261.
    viewport_height = as_float(rows) * c + as_float(rows - 1) + half;
    content_height = as_float(count) * c + as_float(count - 1) + half;
  }
  primary_widths.assign(input.primary_widths.begin(),
                        input.primary_widths.begin() + static_cast<std::ptrdiff_t>(count));
  annotation_widths.assign(input.annotation_widths.begin(),
                           input.annotation_widths.begin() + static_cast<std::ptrdiff_t>(count));
  scroll_extent = content_height;
  // `pitch()` needs `row_height` set above. In the same example 198 / 21 rounds up to 10 rows, the
  // half-shown one included.
  rendered_rows = std::min(count, saturating_index(std::ceil(viewport_height / pitch())));
  resolve_width();
}

std::pair<float, float> VerticalListModel::resolve_width() {
  const float p = metrics.horizontal_inset;
  const float lead = metrics.label_width + metrics.label_gap;
  float reserve = 0.0f;
  bool overlay = false;
  if (count >= 10) {
    reserve = scroll_bar_width;
    if (scroll_bar_overlays_content) {
      overlay = true;
      // The inset already covers part of an overlaid bar, so only the rest is reserved: a bar of
      // 12 with an inset of 8 needs 6.
      reserve = std::max(scroll_bar_width + 2.0f - p, 0.0f);
    }
  }
  float widest = 0.0f;
  std::optional<float> widest_annotation;
  for (std::size_t row = 0; row < rendered_rows && row < count; ++row) {
    widest = max_or(widest, primary_widths[row]);
    const std::optional<float>& annotation = annotation_widths[row];
    if (annotation && !std::isnan(*annotation)) {
      // The first annotation seeds the maximum; without one the optional stays empty and no gap is
      // added below.
      widest_annotation = max_or(widest_annotation.value_or(*annotation), *annotation);
    }
  }
  const float text = std::max(metrics.minimum_text_width, widest);
  float natural = 0.0f;
  if (metrics.stacked) {
    natural = p + lead + std::max(text, widest_annotation.value_or(0.0f)) + p;
  } else {
    const float annotation = widest_annotation ? *widest_annotation + metrics.annotation_gap : 0.0f;
    natural = p + lead + text + annotation + p;
  }
  const float least = metrics.minimum_text_width + 2.0f * p + lead;
  // The least width wins over the maximum: when the room left is smaller or NaN, both limits meet
  // at `least`.
  const float most = max_or(least, maximum_width - reserve);
  content_width = std::min(max_or(least, natural), most);
  window_width = reserve + content_width;
  if (overlay) {
    // The content now spans the whole window, and the reserve moves into the right inset, so the
    // room for text comes out the same.
    content_width = window_width;
    right_inset = reserve + p;
  } else {
    right_inset = p;
  }
  const float room = content_width - p - lead - right_inset;
  primary_column_width = std::min(widest, max_or(metrics.primary_size, room));
  return {right_inset, primary_column_width};
}

void VerticalListModel::show_from(float offset) {
  scroll_offset = offset;
  // Half a pitch is added so that the nearest row counts as first: with a pitch of 21, offset 30
  // gives row 1 and offset 32 gives row 2.
  first_visible_row =
      saturating_index(std::floor((0.5f * pitch() + std::max(offset, 0.0f)) / pitch()));
  const float bottom = viewport_height + offset;
  const std::size_t needed = std::min(count, saturating_index(std::ceil(bottom / pitch())));
  if (needed > rendered_rows) {
    rendered_rows = needed;
    resolve_width();
  }
}

void VerticalListModel::reveal(std::size_t row) {
  const float top = as_float(row) * pitch();
  float s = scroll_offset;
  if (s > top) {
    s = top;
  } else if (viewport_height + s < top + row_height) {
    // The row is cut off below: show it and half of the next one.
    s = clamp_or_low(0.5f * row_height + top + row_height - viewport_height, 0.0f,
                     std::max(scroll_extent - viewport_height, 0.0f));
  }
  show_from(s);
}

void VerticalListModel::select(std::size_t candidate) {
  if (candidate >= count) return;
  selected = candidate;
  reveal(candidate);
}

void VerticalListModel::navigate(CandidateNavigation navigation) {
  if (count == 0) return;
  switch (navigation) {
    case CandidateNavigation::Up:
    case CandidateNavigation::PreviousCandidate:
      // At either end the same row is selected again, which still scrolls it back into view.
      select(selected == 0 ? 0 : selected - 1);
      break;
    case CandidateNavigation::Down:
    case CandidateNavigation::NextCandidate:
      select(std::min(selected + 1, count - 1));
      break;
    case CandidateNavigation::Right:
    case CandidateNavigation::PageDown:
      jump_page(+1);
      break;
    case CandidateNavigation::Left:
    case CandidateNavigation::PageUp:
      jump_page(-1);
      break;
  }
}

std::pair<float, float> VerticalListModel::jump_page(std::int32_t direction) {
  if (count == 0) return {scroll_offset, scroll_extent};
  // The selection keeps its place in the viewport.
  const std::size_t place = selected > first_visible_row ? selected - first_visible_row : 0;
  // Signed arithmetic, because nine rows up from near the top gives a negative row.
  const std::int64_t top_row =
      static_cast<std::int64_t>(direction) * 9 + static_cast<std::int64_t>(first_visible_row);
  if (top_row >= 0 && top_row < static_cast<std::int64_t>(count)) {
    const auto row = static_cast<std::size_t>(top_row);
    // For 12 candidates, jumping down from row 0 gives offset 189 and a bottom of 387, past the
    // content's 261. The extent must be raised before `select`, since `reveal` clamps against it.
    const float offset = as_float(row) * pitch();
    // The last page may be scrolled up to the top of the viewport.
    if (viewport_height + offset > scroll_extent) scroll_extent = viewport_height + offset;
    show_from(offset);
    select(std::min(count - 1, place + row));
  } else if (direction < 0 && scroll_offset > 0.0f) {
    scroll_extent = std::max(scroll_extent, viewport_height);
    show_from(0.0f);
    select(std::min(count - 1, place));
  } else {
    // No page is left in this direction, so the selection goes to the first or last candidate.
    select(direction <= 0 ? 0 : count - 1);
  }
  return {scroll_offset, scroll_extent};
}

std::size_t VerticalListModel::on_viewport_scrolled(float offset) {
  offset = clamp_or_low(offset, 0.0f, std::max(scroll_extent - viewport_height, 0.0f));
  scroll_offset = offset;
  const float bottom = viewport_height + offset;
  // A page jump's overshoot is given back once the user scrolls.
  const float reach = std::max(content_height, bottom);
  // An extent of 387 scrolled to offset 100 shrinks to 298, the viewport's bottom, so the current
  // offset stays within reach.
  if (scroll_extent > reach) scroll_extent = reach;
  first_visible_row = saturating_index(std::floor((0.5f * pitch() + offset) / pitch()));
  const std::size_t needed = std::min(count, saturating_index(std::ceil(bottom / pitch())));
  if (needed > rendered_rows) {
    rendered_rows = needed;
    resolve_width();
  }
  // The count for this offset, which can be smaller than `rendered_rows` after scrolling back up.
  return needed;
}

}  // namespace hoana::desktop_core::candidate_window
