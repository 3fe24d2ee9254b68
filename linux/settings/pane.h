// The panes of the main window: their names, sidebar rows and stack pages, and which pane a
// start shows and whether it stores it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "desktop/core/settings/document.h"

namespace hoana::linux_settings::window {

// The value is the sidebar row's index for the first six; the dictionary search and About
// follow them below.
enum class Pane : std::uint8_t {
  General = 0,
  Appearance = 1,
  Shortcuts = 2,
  DictionarySources = 3,
  CustomDictionary = 4,
  LearningRecords = 5,
  FontManagement = 6,
  DictionarySearch = 7,
  About = 8,
};

// The panes a start stores as the one to show next time.
inline constexpr std::size_t kStoredPaneCount = 6;

// The panes with a sidebar row, in row order.
inline constexpr std::array<Pane, 8> kSidebarPanes = {
    Pane::General,          Pane::Appearance,      Pane::Shortcuts,        Pane::DictionarySources,
    Pane::CustomDictionary, Pane::LearningRecords, Pane::DictionarySearch, Pane::About};

// The panes that have a stack page, in stack order; font management has none.
inline constexpr std::array<Pane, 8> kBuiltPanes = {
    Pane::General,          Pane::Appearance,      Pane::Shortcuts,        Pane::DictionarySources,
    Pane::CustomDictionary, Pane::LearningRecords, Pane::DictionarySearch, Pane::About};

// Exact, case-sensitive names; any other text is no pane.
std::optional<Pane> pane_from_name(std::string_view name);
std::string_view pane_name(Pane pane);
// The sidebar row's icon; empty for the panes without a row.
std::string_view pane_icon(Pane pane);
// The pane's sidebar row, none for font management.
std::optional<int> sidebar_row(Pane pane);
std::optional<Pane> pane_of_sidebar_row(int row);
// Only the first six are remembered; the dictionary search and About are visited.
bool is_stored_pane(Pane pane);
// The pane whose page is shown for `pane`: General for font management.
Pane shown_pane(Pane pane);

// The stored "selectedSettingsPane": a string naming a pane, else General.
Pane stored_pane(const desktop_core::settings::document::SettingsDocument& document);

struct PaneChoice {
  Pane shown;
  // Store the shown pane's name: a sidebar pane that differs from the stored one.
  bool store;
  bool operator==(const PaneChoice&) const = default;
};

// The pane a start shows: the command line's, else the stored one.
PaneChoice choose_pane(std::optional<Pane> requested,
                       const desktop_core::settings::document::SettingsDocument& document);

}  // namespace hoana::linux_settings::window
