#include "linux/settings/pages/bindings.h"

namespace hoana::linux_settings::pages {

void build_appearance_page(PageContext& context, AdwPreferencesPage* page) {
  GtkWidget* group = adw_preferences_group_new();
  for (const ChoiceRow& row : appearance_rows()) {
    // Beside the title, "Hanji–Romanization Pairing" is cut short at the window's default width.
    choice_row(context, ADW_PREFERENCES_GROUP(group), row, /*value_as_subtitle=*/true);
  }
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(group));
  // Also removes the two appearance keys that no row shows.
  reset_group(context.window, context.language, page,
              [](SettingsDocument& document) { document.reset_appearance(); });
}

}  // namespace hoana::linux_settings::pages
