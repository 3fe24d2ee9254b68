#include "linux/settings/pages/custom_dictionary/list_state.h"

#include <algorithm>
#include <utility>

namespace hoana::linux_settings::pages::custom_dictionary {

namespace {

std::string joined(std::uint64_t first, std::uint64_t second) {
  return std::to_string(first) + " / " + std::to_string(second);
}

}  // namespace

std::uint64_t page_count(const ListState& state) {
  return std::max<std::uint64_t>(1, (state.matching + kPageSize - 1) / kPageSize);
}

std::string description(const ListState& state) {
  if (state.matching < state.total) return joined(state.matching, state.total);
  return std::to_string(state.total);
}

std::string page_label(const ListState& state) { return joined(state.page + 1, page_count(state)); }

std::optional<StringKey> status_key(const ListState& state) {
  if (!state.entries.empty()) return std::nullopt;
  // A query of spaces is still a search: its empty result reads "No results".
  return state.query.empty() ? StringKey::i18n_dictionary_customDictEmpty
                             : StringKey::i18n_dictionary_noResults;
}

const CustomDictionaryEntry* selected_entry(const ListState& state) {
  if (!state.selected_id) return nullptr;
  const auto found = std::find_if(
      state.entries.begin(), state.entries.end(),
      [&](const CustomDictionaryEntry& entry) { return entry.id() == *state.selected_id; });
  return found == state.entries.end() ? nullptr : &*found;
}

Sensitivity sensitivity(const ListState& state, bool working) {
  const bool idle = !working;
  return Sensitivity{
      .controls = idle,
      .previous = idle && state.page > 0,
      .next = idle && state.page + 1 < page_count(state),
      .edit_and_delete = idle && selected_entry(state) != nullptr,
  };
}

bool turn_to_previous(ListState& state) {
  if (state.page == 0 || state.page - 1 >= page_count(state)) return false;
  --state.page;
  return true;
}

bool turn_to_next(ListState& state) {
  if (state.page + 1 >= page_count(state)) return false;
  ++state.page;
  return true;
}

bool select_row(ListState& state, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= state.entries.size()) return false;
  state.selected_id = state.entries[static_cast<std::size_t>(index)].id();
  return true;
}

void apply_page(ListState& state, CustomEntryPage page) {
  state.page = page.page;
  state.entries = std::move(page.entries);
  state.total = page.total;
  state.matching = page.matching_total;
  if (selected_entry(state) == nullptr) state.selected_id.reset();
}

}  // namespace hoana::linux_settings::pages::custom_dictionary
