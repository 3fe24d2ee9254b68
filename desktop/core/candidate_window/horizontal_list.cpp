/*
 * Packs measured cells into pages and answers where cells and arrows lie and where a navigation
 * key leads. The current page is not stored but derived from `selected` at each question, so
 * moving the selection is what turns the page. `pack` numbers candidates consecutively from 0
 * across the pages, and the page lookup by counting relies on that. Page moves compare horizontal
 * spans, since each page is laid out from x = 0.
 */
#include "desktop/core/candidate_window/horizontal_list.h"

#include <algorithm>
#include <cmath>

#include "desktop/core/candidate_window/float_index.h"

namespace hoana::desktop_core::candidate_window {
namespace {

// The page holding `candidate` and its position there.
std::optional<std::pair<std::size_t, std::size_t>> locate(std::span<const Page> pages,
                                                          std::size_t candidate) {
  // The search adds up page sizes and does not read the slots' own candidate numbers, so pages
  // must hold consecutive candidates starting at 0.
  std::size_t before = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (candidate < before + pages[p].size()) return std::pair(p, candidate - before);
    before += pages[p].size();
  }
  return std::nullopt;
}

}  // namespace

HorizontalPageLayout HorizontalPageLayout::pack(std::span<const float> cell_widths,
                                                float minimum_cell_width, float available_width) {
  const float u = minimum_cell_width;
  const float cap = std::isnan(available_width) ? u : std::max(u, available_width);
  // The cap limits one cell and the budget a whole page. With a minimum of 40, an available width
  // of 300 makes both 300, while 500 gives a cap of 500 but a budget of 360.
  const float budget = std::isnan(cap) ? 9.0f * u : std::min(9.0f * u, cap);

  HorizontalPageLayout layout;
  layout.budget = budget;
  Page page;
  float used = 0.0f;
  const std::size_t n = std::min(cell_widths.size(), kMaxLaidOutCandidates);
  for (std::size_t k = 0; k < n; ++k) {
    const float measured = cell_widths[k];
    // A cell whose measurement is NaN keeps the minimum width.
    float w = u;
    if (!std::isnan(measured))
      w = std::max(u, std::isnan(cap) ? measured : std::min(measured, cap));
    // With a budget of 300, widths 120, 100 and 90 break before the third, as 310 is too much. The
    // check for an empty page lets a cell wider than the budget stand alone instead of leaving an
    // empty page before it.
    if (page.size() == 9 || (!page.empty() && used + w > budget)) {
      layout.pages.push_back(std::move(page));
      page.clear();
      used = 0.0f;
    }
    page.push_back(PageSlot{k, w});
    used += w;
  }
  if (!page.empty()) layout.pages.push_back(std::move(page));
  return layout;
}

HorizontalPageLayout HorizontalPageLayout::pack_with_chrome(std::span<const float> cell_widths,
                                                            float minimum_cell_width,
                                                            float available_width,
                                                            float chrome_width) {
  HorizontalPageLayout first = pack(cell_widths, minimum_cell_width, available_width);
  if (first.pages.size() <= 1) return first;
  // The smaller width lowers the budget only where it falls below nine minimum cells: with a
  // minimum of 40, going from 400 to 370 leaves it at 360.
  return pack(cell_widths, minimum_cell_width, available_width - chrome_width);
}

float HorizontalPageLayout::page_width(std::size_t page_index) const {
  if (page_index >= pages.size()) return 0.0f;
  float sum = 0.0f;
  for (const PageSlot& slot : pages[page_index]) sum += slot.width;
  return sum;
}

std::size_t HorizontalPageLayout::candidate_count() const {
  std::size_t count = 0;
  for (const Page& page : pages) count += page.size();
  return count;
}

std::optional<std::size_t> HorizontalPageLayout::page_index_containing(
    std::size_t candidate) const {
  const auto found = locate(pages, candidate);
  if (!found) return std::nullopt;
  return found->first;
}

std::optional<std::size_t> HorizontalPageLayout::target(CandidateNavigation navigation,
                                                        std::size_t from) const {
  switch (navigation) {
    case CandidateNavigation::Left:
    case CandidateNavigation::PreviousCandidate:
      if (from == 0) return std::nullopt;
      return from - 1;
    case CandidateNavigation::Right:
    case CandidateNavigation::NextCandidate:
      // Single steps cross page borders freely but stop at both ends of the list; there is no
      // wrapping.
      if (from + 1 < candidate_count()) return from + 1;
      return std::nullopt;
    case CandidateNavigation::Up:
    case CandidateNavigation::PageUp:
      return paged_target(pages, from, -1);
    case CandidateNavigation::Down:
    case CandidateNavigation::PageDown:
      return paged_target(pages, from, +1);
  }
  return std::nullopt;
}

std::optional<std::size_t> HorizontalPageLayout::paged_target(std::span<const Page> pages,
                                                              std::size_t from,
                                                              std::int32_t direction) {
  const auto found = locate(pages, from);
  if (!found) return std::nullopt;
  const auto [p, position] = *found;
  const std::int64_t target_page = static_cast<std::int64_t>(p) + direction;
  if (target_page < 0 || target_page >= static_cast<std::int64_t>(pages.size())) {
    return std::nullopt;
  }
  const Page& target = pages[static_cast<std::size_t>(target_page)];
  if (target.empty()) return std::nullopt;

  // The current cell's span within its page, to be compared with the spans on the target page.
  float start = 0.0f;
  for (std::size_t i = 0; i < position; ++i) start += pages[p][i].width;
  const float end = start + pages[p][position].width;

  float x = 0.0f;
  for (std::size_t i = 0; i < target.size(); ++i) {
    const float slot_start = x;
    const float slot_end = x + target[i].width;
    x = slot_end;
    // Spans that merely touch do not overlap. For a current cell from 50 to 150 above cells 0 to
    // 100 and 100 to 200, moving forward takes the first and moving back the second.
    if (!(end > slot_start && slot_end > start)) continue;
    // The current span reaches past this slot on the right: the one to its right is taken.
    if (direction <= 0 && start > slot_start && end > slot_end && i + 1 < target.size()) {
      return target[i + 1].candidate;
    }
    return target[i].candidate;
  }
  // The target page may end before the current cell starts; its last candidate is then the
  // nearest.
  return target.back().candidate;
}

std::size_t HorizontalListModel::current_page() const {
  const auto page = layout.page_index_containing(selected);
  // A selection found on no page, as in an empty layout, reads as page 0, so callers check that
  // this page exists before indexing.
  return page ? *page : 0;
}

std::pair<bool, bool> HorizontalListModel::page_arrows() const {
  const std::size_t page = current_page();
  return {page != 0, page + 1 < layout.pages.size()};
}

std::optional<Rect> HorizontalListModel::arrow_rect() const {
  if (layout.pages.size() < 2) return std::nullopt;
  // Placing the arrows at the budget keeps them still while pages of different widths turn; only a
  // page wider than the budget pushes them right.
  return Rect{std::max(layout.page_width(current_page()), layout.budget), 0.0f, arrow_width,
              row_height};
}

float HorizontalListModel::content_width() const {
  const float page = layout.page_width(current_page());
  // A single page shrinks to its cells, while several pages share the budget as their least width,
  // in step with the arrows' position.
  return layout.pages.size() >= 2 ? std::max(page, layout.budget) : page;
}

float HorizontalListModel::window_width() const {
  return layout.pages.size() >= 2 ? content_width() + arrow_width : content_width();
}

std::vector<CellRect> HorizontalListModel::page_cell_rects() const {
  std::vector<CellRect> rects;
  const std::size_t page = current_page();
  if (page >= layout.pages.size()) return rects;
  float x = 0.0f;
  for (const PageSlot& slot : layout.pages[page]) {
    rects.push_back(CellRect{slot.candidate, x, 0.0f, slot.width, row_height});
    x += slot.width;
  }
  return rects;
}

std::optional<std::size_t> HorizontalListModel::candidate_index_for_slot(std::size_t slot) const {
  const std::size_t page = current_page();
  if (page >= layout.pages.size() || slot >= layout.pages[page].size()) return std::nullopt;
  return layout.pages[page][slot].candidate;
}

void HorizontalListModel::select(std::size_t candidate) {
  // An index outside the layout is ignored, so the old selection stays.
  if (candidate < layout.candidate_count()) selected = candidate;
}

std::optional<std::size_t> HorizontalListModel::hit_test(float x, float y) const {
  // The negated comparison also turns away a NaN y.
  if (!(y >= 0.0f) || y >= row_height) return std::nullopt;
  for (const CellRect& cell : page_cell_rects()) {
    // The right edge is excluded, so a point on a shared border belongs to the cell on the right.
    if (cell.x <= x && x < cell.x + cell.width) return cell.candidate;
  }
  return std::nullopt;
}

bool HorizontalListModel::navigate(CandidateNavigation navigation) {
  const auto to = layout.target(navigation, selected);
  if (!to) return false;
  selected = *to;
  return true;
}

}  // namespace hoana::desktop_core::candidate_window
