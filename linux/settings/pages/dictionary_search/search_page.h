// The dictionary search pane: a search entry, five result rows with their dictionaries' tags
// and links to the outside dictionaries, and "No results" for a search that found nothing.
#pragma once

#include <adwaita.h>

#include <cstdint>
#include <memory>

#include "linux/settings/pages/dictionary_search/search_state.h"
#include "linux/settings/pages/pages.h"

namespace hoana::linux_settings::pages::dictionary_search {

// One per built page, held by the page's record; handlers, timers and jobs hold it weakly.
// Main thread only, so the state needs no guard.
struct SearchPage {
  std::weak_ptr<window::WindowState> window;
  GtkWidget* entry = nullptr;
  GtkWidget* list = nullptr;
  GtkWidget* no_results_label = nullptr;
  SearchState state;
};

// Fills the pane; without user data it is only the dim "No results".
void build_search_page(pages::PageContext& context, AdwPreferencesPage* page);

void on_query_changed(GtkEditable* entry, const std::weak_ptr<SearchPage>& page);
void run_search(const std::weak_ptr<SearchPage>& page, std::uint64_t generation);
void show_outcome(const std::weak_ptr<SearchPage>& page, std::uint64_t generation,
                  jobs::Outcome<SearchValue> outcome);
void render(SearchPage& page);
// Keeps the new settings for the next search; starts none.
void on_settings_changed(SearchPage& page, const SettingsDocument& document);

}  // namespace hoana::linux_settings::pages::dictionary_search
