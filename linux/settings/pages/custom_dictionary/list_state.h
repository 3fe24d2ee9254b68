// What the custom dictionary page shows, apart from its widgets: the listed page of entries,
// the search text and the selection, with the rules that turn them into texts and
// sensitivity. Pure values, so the rules are tested without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/engine/user_data.h"
#include "desktop/core/strings/generated.h"
#include "linux/settings/pages/paged_list.h"

namespace hoana::linux_settings::pages::custom_dictionary {

using desktop_core::engine::user_data::CustomDictionaryEntry;
using desktop_core::engine::user_data::CustomEntryPage;
using desktop_core::strings::generated::StringKey;

struct ListState : PagedList {
  std::vector<CustomDictionaryEntry> entries;
  std::optional<std::string> selected_id;
};

// The empty list's text: none while there are entries.
std::optional<StringKey> status_key(const ListState& state);

// The listed entry that the selection names, or null.
const CustomDictionaryEntry* selected_entry(const ListState& state);

struct Sensitivity {
  bool controls = false;  // search, Add, import, export, delete all
  bool previous = false;
  bool next = false;
  bool edit_and_delete = false;
  bool operator==(const Sensitivity&) const = default;
};
// `working`: a write job has run long enough to show "Working…"; everything waits for it.
Sensitivity sensitivity(const ListState& state, bool working);

// A row chosen by the user: the entry at `index` becomes the selection; false when there is none.
bool select_row(ListState& state, int index);

// A list result for the current generation: its entries, counts and page; the selection stays
// only while its entry is still listed.
void apply_page(ListState& state, CustomEntryPage page);

}  // namespace hoana::linux_settings::pages::custom_dictionary
