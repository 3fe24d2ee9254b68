// The rules both data lists page by: ten items a page, "matching / total" while a search leaves
// some out, "page / pages", the pager's bounds, and a selection kept only while its item is
// listed. Pure values, tested without a window.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hoana::linux_settings::pages {

inline constexpr std::uint64_t kListPageSize = 10;

// What a list page shares: its search and the counts of its last listing.
struct PagedList {
  // As typed, untrimmed.
  std::string query;
  std::uint64_t total = 0;
  std::uint64_t matching = 0;
  // Zero-based.
  std::uint64_t page = 0;
  // Raised by every search change and reload; only the newest list result is applied.
  std::uint64_t load_generation = 0;
};

// ceil(matching / 10), at least 1.
std::uint64_t page_count(const PagedList& list);
// "3 / 25" while a search leaves some out, else the total alone.
std::string description(const PagedList& list);
// "1 / 3": the page and the number of pages.
std::string page_label(const PagedList& list);

// Paging within the matching items: true when the page moved and the list must be loaded again.
bool turn_to_previous(PagedList& list);
bool turn_to_next(PagedList& list);

struct PagerSensitivity {
  bool controls = false;
  bool previous = false;
  bool next = false;
};
// `working`: a write job has run long enough to show "Working…"; everything waits for it.
PagerSensitivity pager_sensitivity(const PagedList& list, bool working);

// The wait after the last change of the search text before the list is fetched again.
inline constexpr std::uint32_t kSearchDelayMs = 200;
// A new search text gives the generation its timer must still find; none when unchanged. Each
// change raises the generation, so only the last timer of a burst reloads.
std::optional<std::uint64_t> on_search_text(PagedList& list, std::string_view text);
// The timer of `generation` fired: back to the first page when no later change came.
bool search_due(PagedList& list, std::uint64_t generation);

// A listing's counts and page.
void take_counts(PagedList& list, std::uint64_t page, std::uint64_t total, std::uint64_t matching);

// The listed item that the selection names, or null.
template <typename Item, typename Id>
const Item* selected_item(const std::vector<Item>& items, const std::optional<Id>& selected_id) {
  if (!selected_id) return nullptr;
  const auto found =
      std::ranges::find_if(items, [&](const Item& item) { return item.id() == *selected_id; });
  return found == items.end() ? nullptr : &*found;
}

// The row of the listed item that the selection names.
template <typename Item, typename Id>
std::optional<std::size_t> selected_row(const std::vector<Item>& items,
                                        const std::optional<Id>& selected_id) {
  const Item* item = selected_item(items, selected_id);
  if (item == nullptr) return std::nullopt;
  return static_cast<std::size_t>(item - items.data());
}

// After a reload the selection stays only while its item is still listed.
template <typename Item, typename Id>
void keep_selection(const std::vector<Item>& items, std::optional<Id>& selected_id) {
  if (selected_item(items, selected_id) == nullptr) selected_id.reset();
}

}  // namespace hoana::linux_settings::pages
