// The expandable candidate window: one collapsed row with an expand control, unfolding into a
// scrolling grid of six columns when the user moves past the row or asks for more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "desktop/core/candidate_window/expanded_grid.h"
#include "desktop/core/candidate_window/horizontal_list.h"

namespace hoana::desktop_core::candidate_window {

struct ExpandableListConfig {
  float minimum_cell_width = 0.0f;
  float available_width = 0.0f;
  // The expand control after the collapsed row.
  float chrome_width = 0.0f;
  // Kept free beside the expanded grid.
  float grid_reserve = 0.0f;
  float row_height = 0.0f;
};

enum class PresentationChange : std::uint8_t { Expanded = 0, Collapsed = 1, Unchanged = 2 };

struct UnfoldMove {
  Rect from;
  Rect to;
  std::size_t candidate = 0;
  bool operator==(const UnfoldMove&) const = default;
};

struct UnfoldPlan {
  std::vector<UnfoldMove> moves;
  // Candidates only the grid shows.
  std::vector<std::size_t> appearing;
  Rect expand_control;
};

class ExpandableListModel {
 public:
  ExpandableListModel(std::span<const float> widths, const ExpandableListConfig& config);

  PresentationChange expand();
  PresentationChange select(std::size_t candidate);
  PresentationChange navigate(keys::navigation::CandidateNavigation navigation);
  PresentationChange page_viewport(bool down);
  void on_viewport_scrolled(float offset);
  std::optional<std::size_t> hit_test(float x, float y) const;
  std::optional<std::size_t> candidate_index_for_slot(std::size_t slot) const;
  std::optional<std::size_t> selected_row() const;
  std::optional<Rect> grid_cell_rect(std::size_t candidate) const;
  std::optional<Rect> selected_row_rect() const;
  std::optional<Rect> collapsed_cell_rect(std::size_t slot) const;
  float collapsed_row_width() const;
  float collapsed_window_width() const;
  UnfoldPlan unfold_plan() const;

  // The grid's content height, visible height and largest scroll offset.
  float content_height() const;
  float visible_height() const;
  float largest_scroll_offset() const;

  std::vector<PageSlot> collapsed_row;
  ExpandedGridLayout grid;
  std::size_t count = 0;
  std::size_t selected = 0;
  float row_height = 0.0f;
  float chrome_width = 0.0f;
  float grid_reserve = 0.0f;
  float column_width = 0.0f;
  float scroll_offset = 0.0f;
  bool expanded = false;

 private:
  float pitch() const { return row_height + 1.0f; }
  void reveal_selection();
  // Back to the row; a selection past it moves to its last slot.
  PresentationChange collapse();
  float slot_x(std::size_t slot) const;
};

}  // namespace hoana::desktop_core::candidate_window
