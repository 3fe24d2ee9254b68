// The horizontal candidate window: measured cells packed into pages that fit the row, and the
// model a self-drawing front end asks where cells, arrows and the selection are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "desktop/core/keys/navigation.h"

namespace hoana::desktop_core::candidate_window {

using keys::navigation::CandidateNavigation;

struct PageSlot {
  std::size_t candidate = 0;
  float width = 0.0f;
  bool operator==(const PageSlot&) const = default;
};

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  bool operator==(const Rect&) const = default;
};

struct CellRect {
  std::size_t candidate = 0;
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  bool operator==(const CellRect&) const = default;
};

// Candidates past this many are left out of every candidate-window model.
inline constexpr std::size_t kMaxLaidOutCandidates = 200;

using Page = std::vector<PageSlot>;

struct HorizontalPageLayout {
  std::vector<Page> pages;
  float budget = 0.0f;

  static HorizontalPageLayout pack(std::span<const float> cell_widths, float minimum_cell_width,
                                   float available_width);
  // Packs again without the page arrows' width when one page is not enough.
  static HorizontalPageLayout pack_with_chrome(std::span<const float> cell_widths,
                                               float minimum_cell_width, float available_width,
                                               float chrome_width);
  static float row_budget(float minimum_cell_width) { return 9.0f * minimum_cell_width; }
  static std::optional<std::size_t> paged_target(std::span<const Page> pages, std::size_t from,
                                                 std::int32_t direction);

  float page_width(std::size_t page_index) const;
  std::size_t candidate_count() const;
  std::optional<std::size_t> page_index_containing(std::size_t candidate) const;
  std::optional<std::size_t> target(CandidateNavigation navigation, std::size_t from) const;
};

// Built field by field around a packed layout.
struct HorizontalListModel {
  HorizontalPageLayout layout;
  std::size_t selected = 0;
  float arrow_width = 0.0f;
  float row_height = 0.0f;

  std::size_t current_page() const;
  // (has previous, has next)
  std::pair<bool, bool> page_arrows() const;
  std::optional<Rect> arrow_rect() const;
  float content_width() const;
  float window_width() const;
  std::vector<CellRect> page_cell_rects() const;
  std::optional<std::size_t> candidate_index_for_slot(std::size_t slot) const;
  void select(std::size_t candidate);
  std::optional<std::size_t> hit_test(float x, float y) const;
  bool is_empty() const { return layout.candidate_count() == 0; }
  bool navigate(CandidateNavigation navigation);
};

}  // namespace hoana::desktop_core::candidate_window
