// The vertical candidate window: a scrolling column nine rows high whose width follows the rows
// shown so far, for a front end that draws its own candidate window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/core/candidate_window/candidate_metrics.h"
#include "desktop/core/keys/navigation.h"

namespace hoana::desktop_core::candidate_window {

struct VerticalListInput {
  bool scroll_bar_overlays_content = false;
  float scroll_bar_width = 0.0f;
  const CandidateMetrics& metrics;
  std::vector<float> primary_widths;
  // One per candidate; none for a candidate without an annotation.
  std::vector<std::optional<float>> annotation_widths;
  float maximum_width = 0.0f;
};

class VerticalListModel {
 public:
  // Throws std::invalid_argument when the two width lists differ in length: a caller error that
  // must not take the host process down with an abort.
  explicit VerticalListModel(const VerticalListInput& input);

  // (right inset, primary column width)
  std::pair<float, float> resolve_width();
  // Gives the number of rows now needed.
  std::size_t on_viewport_scrolled(float offset);
  void select(std::size_t candidate);
  void navigate(keys::navigation::CandidateNavigation navigation);
  // Nine rows up (-1) or down (+1); gives (scroll offset, scroll extent) afterwards.
  std::pair<float, float> jump_page(std::int32_t direction);

  std::vector<float> primary_widths;
  std::vector<std::optional<float>> annotation_widths;
  bool scroll_bar_overlays_content = false;
  float scroll_bar_width = 0.0f;
  std::size_t count = 0;
  std::size_t rendered_rows = 0;
  float window_width = 0.0f;
  float viewport_height = 0.0f;
  float content_width = 0.0f;
  float right_inset = 0.0f;
  float primary_column_width = 0.0f;
  float content_height = 0.0f;
  std::size_t selected = 0;
  std::size_t first_visible_row = 0;
  CandidateMetrics metrics;
  float row_height = 0.0f;
  float maximum_width = 0.0f;
  float scroll_offset = 0.0f;
  float scroll_extent = 0.0f;

 private:
  float pitch() const { return row_height + 1.0f; }
  void reveal(std::size_t row);
  // Sets the offset and the rows it shows, widening the window for newly shown rows.
  void show_from(float offset);
};

}  // namespace hoana::desktop_core::candidate_window
