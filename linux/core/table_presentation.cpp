/*
 * Turns an input context's state into whole-table emits. An open symbol picker goes before the
 * candidates, and with neither, the table is hidden. The table_shown flag remembers what the front
 * end was last told, so presenting nothing twice sends a single hide. A click moves the cursor of
 * whichever list is on top and presents it again; it does not pick the entry.
 */
#include "linux/core/table_presentation.h"

#include <string>

#include "desktop/core/keys/bindings.h"
#include "desktop/core/settings/setting_keys.h"
#include "linux/core/runtime.h"

namespace hoana::linux_core::session {
namespace {

using executor::LookupTableContent;

std::vector<std::string> slot_labels(CandidateSlotKeySet set, bool shifted) {
  std::vector<std::string> labels;
  labels.reserve(selection::kPageSize);
  // The literal romanisation in the first row has no slot key of its own.
  if (shifted) labels.emplace_back();
  // Counts labels, not slots, so there are nine either way. Shifted, the blank is followed by
  // slots 0 to 7, which puts slot 7 on row 8, the same entry candidate_index_for_key_slot gives
  // for it.
  for (std::size_t slot = 0; labels.size() < selection::kPageSize; ++slot) {
    labels.push_back(desktop_core::keys::intent::label_for_slot(set, slot));
  }
  return labels;
}

executor::emits::ShowTable table(std::vector<std::string> candidates,
                                 std::vector<std::string> labels,
                                 const selection::LookupSelection& selection, bool vertical) {
  LookupTableContent content;
  content.candidates = std::move(candidates);
  content.labels = std::move(labels);
  // The position in the whole list, not within the page; an empty list sends 0.
  content.cursor = selection.count == 0 ? 0 : static_cast<std::uint32_t>(selection.cursor);
  content.page_size = static_cast<std::uint32_t>(selection::kPageSize);
  content.cursor_visible = true;
  content.vertical = vertical;
  return executor::emits::ShowTable{std::move(content)};
}

}  // namespace

bool is_vertical_layout(const SettingsDocument& document) {
  // Any value but this exact one gives a vertical table.
  return document.raw_string(desktop_core::settings::document::kCandidateLayout.name) !=
         "horizontal";
}

void present_table(EngineState& state, const SettingsDocument& document, InputMode input_mode,
                   CandidateSlotKeySet slot_key_set, std::vector<executor::Emit>& emits) {
  // In this mode the phonetic symbols' slot keys replace the configured set, for the picker and
  // the candidates alike.
  const CandidateSlotKeySet set =
      input_mode == InputMode::Tps ? CandidateSlotKeySet::PhoneticSymbols : slot_key_set;
  if (state.symbol_picker) {
    // The symbols are copied, since the picker still needs them when one is picked. Its first
    // symbol has a slot key, so the labels are not shifted.
    emits.emplace_back(table(state.symbol_picker->symbols, slot_labels(set, false),
                             state.symbol_picker->selection, is_vertical_layout(document)));
    state.table_shown = true;
    return;
  }
  if (!state.has_candidates()) {
    if (state.table_shown) {
      emits.emplace_back(executor::emits::HideTable{});
      state.table_shown = false;
    }
    return;
  }
  // Read in place: a copy of the cells would cost every key as many strings again.
  std::vector<std::string> rows;
  rows.reserve(state.candidates.size());
  for (const auto& entry : state.candidates.presented()) {
    const auto& cell = entry.cell;
    // One row per candidate: a primary "a" with a secondary "b" is shown as "a b".
    rows.push_back(cell.secondary ? cell.primary + " " + *cell.secondary : cell.primary);
  }
  // The shift is worked out afresh from the cursor: at cursor 9 the second page is showing, and
  // its labels start at slot 0 again.
  emits.emplace_back(table(std::move(rows), slot_labels(set, state.selection.key_slot_shift()),
                           state.selection, is_vertical_layout(document)));
  state.table_shown = true;
}

std::vector<executor::Emit> click_from_panel(runtime::Runtime& runtime, EngineState& state,
                                             std::size_t index) {
  std::vector<executor::Emit> emits;
  const auto document = runtime.desktop.settings()->current();
  const auto bindings = desktop_core::keys::bindings::ComposingKeyBindings::from_document(
      *document, desktop_core::DesktopPlatform::Linux);
  if (state.guide_shown) return emits;
  auto& selection = state.symbol_picker ? state.symbol_picker->selection : state.selection;
  // The index is a row of the page on show. With 12 entries and the cursor at 10 the page starts
  // at 9, so row 2 selects entry 11 and row 3 is ignored. An empty list refuses every row.
  if (index >= selection.page_size || selection.page_start() + index >= selection.count) {
    return emits;
  }
  selection.cursor = selection.page_start() + index;
  present_table(state, *document, bindings.input_mode, bindings.slot_key_set, emits);
  return emits;
}

}  // namespace hoana::linux_core::session
