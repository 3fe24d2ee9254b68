/*
 * Builds the page for one settings pane and returns it with what the window needs to keep it
 * current. The inputs are gathered in a PageContext, the pane's builder fills an empty preferences
 * page through it, and the refreshers and other state left in the context then move into the
 * returned record.
 */
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "linux/settings/pages/learning_records/records_page.h"
#include "linux/settings/pages/pages.h"

namespace hoana::linux_settings::pages {

window::PageRefreshers build_pages(window::Pane pane, const std::shared_ptr<WindowState>& window,
                                   DisplayLanguage language,
                                   std::shared_ptr<const SettingsDocument> settings,
                                   bool user_data_ready,
                                   std::shared_ptr<jobs::WatchedJobCounter> active_job) {
  PageContext context;
  context.window = window;
  context.language = language;
  context.settings = std::move(settings);
  context.active_job = std::move(active_job);
  context.user_data_ready = user_data_ready;

  AdwPreferencesPage* page = ADW_PREFERENCES_PAGE(adw_preferences_page_new());
  // Without a default case, a compiler that checks enum switches can point out a new pane that has
  // no branch.
  switch (pane) {
    case window::Pane::General:
      build_general_page(context, page);
      break;
    case window::Pane::Appearance:
      build_appearance_page(context, page);
      break;
    case window::Pane::Shortcuts:
      build_shortcuts_page(context, page);
      break;
    case window::Pane::DictionarySources:
      build_dictionary_sources_page(context, page);
      break;
    case window::Pane::CustomDictionary:
      build_custom_dictionary_page(context, page);
      break;
    case window::Pane::LearningRecords:
      learning_records::build_page(context, page);
      break;
    case window::Pane::DictionarySearch:
      build_dictionary_search_page(context, page);
      break;
    case window::Pane::About:
      build_about_page(context, page);
      break;
    // No builder exists for this pane, so asking for its page is a caller's mistake: the pane is
    // named on stderr and the program aborts.
    case window::Pane::FontManagement:
      std::fprintf(stderr, "sowlan-settings: internal error: pane %s has no page\n",
                   std::string(window::pane_name(pane)).c_str());
      std::abort();
  }

  // Taken only after the builder has run: it worked on the context by reference, and this local
  // ends with the call.
  window::PageRefreshers record;
  record.refreshers = std::move(context.refreshers);
  record.held = std::move(context.held);
  record.page = GTK_WIDGET(page);
  record.updating = std::move(context.updating);
  record.shown = std::move(context.shown);
  return record;
}

}  // namespace hoana::linux_settings::pages
