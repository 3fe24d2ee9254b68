// The data pages' parts that need no user data. Their lists, searches and jobs are built on
// these pages when the user data is open.
#include <string>

#include "desktop/core/strings/string_resolver.h"
#include "linux/settings/pages/dictionary_search/search_page.h"
#include "linux/settings/pages/bindings.h"
#include "linux/settings/pages/custom_dictionary/page.h"

namespace hoana::linux_settings::pages {

void build_custom_dictionary_page(PageContext& context, AdwPreferencesPage* page) {
  GtkWidget* group = adw_preferences_group_new();
  switch_row(context, ADW_PREFERENCES_GROUP(group), custom_dictionary_row());
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(group));
  if (!context.user_data_ready) return;
  const std::shared_ptr<custom_dictionary::PageState> state =
      custom_dictionary::build_page(context, page);
  context.shown = [weak = std::weak_ptr(state)] {
    if (auto live = weak.lock()) live->reload();
  };
  context.held.push_back(state);
}

void build_dictionary_search_page(PageContext& context, AdwPreferencesPage* page) {
  dictionary_search::build_search_page(context, page);
}

}  // namespace hoana::linux_settings::pages
