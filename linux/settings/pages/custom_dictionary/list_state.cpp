#include "linux/settings/pages/custom_dictionary/list_state.h"

#include <utility>

#include "desktop/core/settings/custom_dictionary.h"

namespace hoana::linux_settings::pages::custom_dictionary {

// The list asks the service for pages of the size the pager counts in.
static_assert(desktop_core::settings::custom_dictionary::kPageSize == kListPageSize);

std::optional<StringKey> status_key(const ListState& state) {
  if (!state.entries.empty()) return std::nullopt;
  // A query of spaces is still a search: its empty result reads "No results".
  return state.query.empty() ? StringKey::i18n_dictionary_customDictEmpty
                             : StringKey::i18n_dictionary_noResults;
}

const CustomDictionaryEntry* selected_entry(const ListState& state) {
  return selected_item(state.entries, state.selected_id);
}

Sensitivity sensitivity(const ListState& state, bool working) {
  const PagerSensitivity pager = pager_sensitivity(state, working);
  return Sensitivity{
      .controls = pager.controls,
      .previous = pager.previous,
      .next = pager.next,
      .edit_and_delete = !working && selected_entry(state) != nullptr,
  };
}

bool select_row(ListState& state, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= state.entries.size()) return false;
  state.selected_id = state.entries[static_cast<std::size_t>(index)].id();
  return true;
}

void apply_page(ListState& state, CustomEntryPage page) {
  take_counts(state, page.page, page.total, page.matching_total);
  state.entries = std::move(page.entries);
  keep_selection(state.entries, state.selected_id);
}

}  // namespace hoana::linux_settings::pages::custom_dictionary
