/*
 * Arithmetic on one flat cursor: the page is derived from the cursor and the page size, never
 * stored, so moving the cursor is also what turns the page. Navigation first rewrites the arrows
 * for the table's orientation, then checks the bounds. Slot keys go the other way, from a key's
 * position to an entry on the cursor's page.
 */
#include "linux/core/selection.h"

#include <algorithm>

namespace hoana::linux_core::selection {
namespace {

using desktop_core::keys::navigation::CandidateNavigation;

// The arrows as the table's orientation reads them; the other movements stay as they are.
CandidateNavigation turned(CandidateNavigation direction, bool vertical) {
  switch (direction) {
    case CandidateNavigation::Left:
      return vertical ? CandidateNavigation::PageUp : CandidateNavigation::PreviousCandidate;
    case CandidateNavigation::Right:
      return vertical ? CandidateNavigation::PageDown : CandidateNavigation::NextCandidate;
    case CandidateNavigation::Up:
      return vertical ? CandidateNavigation::PreviousCandidate : CandidateNavigation::PageUp;
    case CandidateNavigation::Down:
      return vertical ? CandidateNavigation::NextCandidate : CandidateNavigation::PageDown;
    default:
      return direction;
  }
}

}  // namespace

// The page size divides in page_start and navigate, so a zero must not get through.
LookupSelection LookupSelection::make(std::size_t count, std::size_t page_size) {
  return LookupSelection{count, std::max<std::size_t>(page_size, 1), 0, false};
}

bool LookupSelection::key_slot_shift() const {
  return first_slot_shifted && cursor < page_size && count != 0;
}

std::optional<std::size_t> LookupSelection::candidate_index_for_key_slot(std::size_t slot) const {
  if (slot > 8) return std::nullopt;
  // Shifted on a page of nine, slot 0 gives entry 1 and slot 7 gives entry 8. Slot 8 becomes 9 and
  // is refused below rather than reaching into the next page.
  const std::size_t effective = key_slot_shift() ? slot + 1 : slot;
  if (effective >= page_size) return std::nullopt;
  const std::size_t index = page_start() + effective;
  // A last page may be short: with 12 entries and the cursor at 10 the page starts at 9, so slot 2
  // gives 11 and slot 3 gives nothing.
  if (index >= count) return std::nullopt;
  return index;
}

bool LookupSelection::navigate(CandidateNavigation direction, bool vertical) {
  if (count == 0) return false;
  switch (turned(direction, vertical)) {
    case CandidateNavigation::PreviousCandidate:
      if (cursor == 0) return false;
      --cursor;
      return true;
    case CandidateNavigation::NextCandidate:
      if (cursor + 1 >= count) return false;
      ++cursor;
      return true;
    case CandidateNavigation::PageUp:
      if (cursor < page_size) return false;
      cursor -= page_size;
      return true;
    case CandidateNavigation::PageDown: {
      // Rounded up to count a short last page: 20 entries by nine make 3 pages. From cursor 17 the
      // same row would be 26, so the cursor is held at the last entry, 19.
      const std::size_t pages = (count + page_size - 1) / page_size;
      if (cursor / page_size + 1 >= pages) return false;
      cursor = std::min(cursor + page_size, count - 1);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace hoana::linux_core::selection
