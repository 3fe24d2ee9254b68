// Rows bound to one settings key: built from the page context with its current value, written
// through the window's save on change, brought up to date by a refresher after every change.
#pragma once

#include <adwaita.h>

#include <functional>
#include <string_view>
#include <vector>

#include "linux/settings/pages/page_tables.h"
#include "linux/settings/pages/pages.h"

namespace hoana::linux_settings::pages {

// An action row with a switch as its activatable suffix. Gives the row; its switch is
// `row_switch(row)`.
GtkWidget* switch_row(PageContext& context, AdwPreferencesGroup* group, const SwitchRow& row);
GtkSwitch* row_switch(GtkWidget* row);
// With `value_as_subtitle` the chosen text shows whole below the title rather than cut short
// beside it.
GtkWidget* choice_row(PageContext& context, AdwPreferencesGroup* group, const ChoiceRow& row,
                      bool value_as_subtitle = false);

// Sets the widgets' sensitivity from each new document.
void refresh_sensitivity(PageContext& context, std::vector<GtkWidget*> widgets,
                         std::function<bool(const SettingsDocument&)> sensitive);

// The closing "Reset to Defaults" group.
void reset_group(std::weak_ptr<WindowState> window, DisplayLanguage language,
                 AdwPreferencesPage* page, std::function<void(SettingsDocument&)> reset);

// A row title as plain text: libadwaita 1.2 reads titles as markup by default.
void set_plain_title(GtkWidget* row, std::string_view title);

}  // namespace hoana::linux_settings::pages
