// The cursor and paging state of a candidate or symbol table, and which entry a slot key picks.
#pragma once

#include <cstddef>
#include <optional>

#include "desktop/core/keys/navigation.h"

namespace hoana::linux_core::selection {

// Tables in the session always page by nine: one entry per slot key.
inline constexpr std::size_t kPageSize = 9;

struct LookupSelection {
  // Entries in the list it describes (the rows shown, not the engine's candidates).
  std::size_t count = 0;
  // Never 0.
  std::size_t page_size = kPageSize;
  std::size_t cursor = 0;
  // On the first page the first entry (the literal romanisation) has no slot key, so slot keys
  // start at the second entry.
  bool first_slot_shifted = false;

  bool operator==(const LookupSelection&) const = default;

  // Cursor 0, not shifted; a page size of 0 becomes 1.
  static LookupSelection make(std::size_t count, std::size_t page_size);

  // The first entry of the cursor's page.
  std::size_t page_start() const { return cursor - cursor % page_size; }
  // The shifted slots are in force: shifted, on the first page, and not empty.
  bool key_slot_shift() const;
  // The entry slot key 0 to 8 stands for on the cursor's page, if there is one.
  std::optional<std::size_t> candidate_index_for_key_slot(std::size_t slot) const;
  // Moves the cursor without wrapping; true when it moved. A vertical table turns the arrows:
  // Up and Down step through entries, Left and Right turn pages.
  bool navigate(desktop_core::keys::navigation::CandidateNavigation direction, bool vertical);
};

}  // namespace hoana::linux_core::selection
