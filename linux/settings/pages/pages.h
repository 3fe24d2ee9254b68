// Builds the stack page of one pane, and the context every page's rows are built from.
#pragma once

#include <adwaita.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/core/keys/action.h"
#include "linux/settings/window.h"

namespace hoana::linux_settings::pages {

using window::DisplayLanguage;
using window::Refresher;
using window::SettingsDocument;
using window::WindowState;

struct PageContext {
  std::vector<Refresher> refreshers;
  std::vector<std::shared_ptr<void>> held;
  std::weak_ptr<WindowState> window;
  // Always a concrete language.
  DisplayLanguage language = DisplayLanguage::Hanji;
  std::shared_ptr<const SettingsDocument> settings;
  std::shared_ptr<jobs::WatchedJobCounter> active_job;
  std::shared_ptr<bool> updating = std::make_shared<bool>(false);
  bool user_data_ready = false;
  // Run each time the page is shown (`window::PageRefreshers::shown`).
  std::function<void()> shown;
};

// One pane of `window::kBuiltPanes`; font management has no page and stops the program.
window::PageRefreshers build_pages(window::Pane pane, const std::shared_ptr<WindowState>& window,
                                   DisplayLanguage language,
                                   std::shared_ptr<const SettingsDocument> settings,
                                   bool user_data_ready,
                                   std::shared_ptr<jobs::WatchedJobCounter> active_job);

void build_general_page(PageContext& context, AdwPreferencesPage* page);
void build_appearance_page(PageContext& context, AdwPreferencesPage* page);
void build_shortcuts_page(PageContext& context, AdwPreferencesPage* page);
// The subtitles of the two-binding rows, from each new document.
void refresh_output_subtitles(
    const std::vector<std::pair<desktop_core::keys::action::ComposingAction, GtkWidget*>>& rows,
    const SettingsDocument& document);
void build_dictionary_sources_page(PageContext& context, AdwPreferencesPage* page);
void build_about_page(PageContext& context, AdwPreferencesPage* page);
// The data pages' forms for a window without user data, and their first groups.
void build_custom_dictionary_page(PageContext& context, AdwPreferencesPage* page);
void build_dictionary_search_page(PageContext& context, AdwPreferencesPage* page);

}  // namespace hoana::linux_settings::pages
