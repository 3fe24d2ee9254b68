/*
 * Keeps the numbers behind a paged list and derives its texts and button bounds from them. A
 * changed search text yields a new generation, search_due accepts only that one and goes back to
 * page zero, and take_counts then stores what the listing reports.
 */
#include "linux/settings/pages/paged_list.h"

namespace hoana::linux_settings::pages {
namespace {

std::string joined(std::uint64_t first, std::uint64_t second) {
  return std::to_string(first) + " / " + std::to_string(second);
}

}  // namespace

std::uint64_t page_count(const PagedList& list) {
  // Rounds up: 21 matches give (21 + 9) / 10 = 3 pages. No matches give 0, raised to 1 so that the
  // label reads "1 / 1".
  return std::max<std::uint64_t>(1, (list.matching + kListPageSize - 1) / kListPageSize);
}

std::string description(const PagedList& list) {
  if (list.matching < list.total) return joined(list.matching, list.total);
  return std::to_string(list.total);
}

std::string page_label(const PagedList& list) { return joined(list.page + 1, page_count(list)); }

bool turn_to_previous(PagedList& list) {
  // The second test refuses a step that would still land past the end: with 3 pages, page 5 stays,
  // while page 3 may go to 2.
  if (list.page == 0 || list.page - 1 >= page_count(list)) return false;
  --list.page;
  return true;
}

bool turn_to_next(PagedList& list) {
  if (list.page + 1 >= page_count(list)) return false;
  ++list.page;
  return true;
}

PagerSensitivity pager_sensitivity(const PagedList& list, bool working) {
  const bool idle = !working;
  return {
      .controls = idle,
      .previous = idle && list.page > 0,
      .next = idle && list.page + 1 < page_count(list),
  };
}

std::optional<std::uint64_t> on_search_text(PagedList& list, std::string_view text) {
  if (text == list.query) return std::nullopt;
  list.query = std::string(text);
  return ++list.load_generation;
}

bool search_due(PagedList& list, std::uint64_t generation) {
  if (list.load_generation != generation) return false;
  list.page = 0;
  return true;
}

void take_counts(PagedList& list, std::uint64_t page, std::uint64_t total, std::uint64_t matching) {
  list.page = page;
  list.total = total;
  list.matching = matching;
}

}  // namespace hoana::linux_settings::pages
