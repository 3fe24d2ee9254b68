/*
 * Maps panes to their stored names, icons and sidebar positions, and decides which pane the window
 * opens on. A requested pane wins over the one in the document, shown_pane replaces what cannot be
 * shown, and choose_pane also reports whether the result should be written back. Unknown names and
 * values out of range end at General instead of failing.
 */
#include "linux/settings/pane.h"

#include "desktop/core/settings/setting_keys.h"

namespace hoana::linux_settings::window {
namespace {

struct PaneRow {
  Pane pane;
  std::string_view name;
  std::string_view icon;
};

// row_of indexes this table by the enumerator's value, so the rows must keep the order of Pane.
// The names are matched against the document's text, so renaming one makes values already stored
// read as General.
constexpr std::array<PaneRow, 9> kPanes = {{
    {Pane::General, "general", "preferences-system-symbolic"},
    {Pane::Appearance, "appearance", "applications-graphics-symbolic"},
    {Pane::Shortcuts, "shortcuts", "input-keyboard-symbolic"},
    {Pane::DictionarySources, "dictionarySources", "emblem-documents-symbolic"},
    {Pane::CustomDictionary, "customDictionary", "x-office-address-book-symbolic"},
    {Pane::LearningRecords, "learningRecords", "document-open-recent-symbolic"},
    {Pane::FontManagement, "fontManagement", ""},
    {Pane::DictionarySearch, "dictionarySearch", "system-search-symbolic"},
    {Pane::About, "about", "help-about-symbolic"},
}};

const PaneRow& row_of(Pane pane) {
  const auto index = static_cast<std::size_t>(pane);
  return index < kPanes.size() ? kPanes[index] : kPanes[0];
}

}  // namespace

std::optional<Pane> pane_from_name(std::string_view name) {
  for (const PaneRow& row : kPanes) {
    if (row.name == name) return row.pane;
  }
  return std::nullopt;
}

std::string_view pane_name(Pane pane) { return row_of(pane).name; }
std::string_view pane_icon(Pane pane) { return row_of(pane).icon; }

// None for a pane that the sidebar does not list, so the caller must be ready to select no row.
std::optional<int> sidebar_row(Pane pane) {
  for (std::size_t i = 0; i < kSidebarPanes.size(); ++i) {
    if (kSidebarPanes[i] == pane) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<Pane> pane_of_sidebar_row(int row) {
  // Negative rows are refused before the cast, which would turn -1 into a huge index.
  if (row < 0 || static_cast<std::size_t>(row) >= kSidebarPanes.size()) return std::nullopt;
  return kSidebarPanes[static_cast<std::size_t>(row)];
}

// Compares by position, so the panes that may be stored must come first in Pane.
bool is_stored_pane(Pane pane) { return static_cast<std::size_t>(pane) < kStoredPaneCount; }

Pane shown_pane(Pane pane) {
  return static_cast<std::size_t>(pane) < kPanes.size() && pane != Pane::FontManagement
             ? pane
             : Pane::General;
}

Pane stored_pane(const desktop_core::settings::document::SettingsDocument& document) {
  const auto text =
      document.raw_string(desktop_core::settings::document::kSelectedSettingsPane.name);
  // A missing value and an unknown name both read as General.
  if (!text) return Pane::General;
  return pane_from_name(*text).value_or(Pane::General);
}

PaneChoice choose_pane(std::optional<Pane> requested,
                       const desktop_core::settings::document::SettingsDocument& document) {
  const Pane stored = stored_pane(document);
  const Pane shown = shown_pane(requested.value_or(stored));
  // The second value is true only when there is something new to store. With General stored and
  // font management requested, General is shown and nothing is written.
  return {shown, is_stored_pane(shown) && shown != stored};
}

}  // namespace hoana::linux_settings::window
