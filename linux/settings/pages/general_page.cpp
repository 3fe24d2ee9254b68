/*
 * Builds the general pane: the setting rows, a version row with a download button, and a reset at
 * the end. Each setting row arrives as a variant, and its kind decides which helper makes the
 * widget. The version row is not bound to a setting; its button opens the configured address
 * through the window, which is held weakly and may be gone by then.
 */
#include <string>

#include "desktop/core/engine/dictionary_version.h"
#include "desktop/core/strings/string_resolver.h"
#include "linux/settings/pages/bindings.h"
#include "linux/settings/settings_config.h"
#include "linux/settings/signals.h"

namespace hoana::linux_settings::pages {

void build_general_page(PageContext& context, AdwPreferencesPage* page) {
  const desktop_core::strings::StringResolver strings(context.language);

  GtkWidget* group = adw_preferences_group_new();
  const auto rows = general_rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    GtkWidget* widget = nullptr;
    if (const auto* choice = std::get_if<ChoiceRow>(&rows[i])) {
      widget = choice_row(context, ADW_PREFERENCES_GROUP(group), *choice);
    } else {
      // std::get throws when the variant holds something else, so a further kind of row needs a
      // branch of its own before this one.
      widget = switch_row(context, ADW_PREFERENCES_GROUP(group), std::get<SwitchRow>(rows[i]));
    }
    // The row is found by its position, so reordering what general_rows returns means changing
    // kOutputScriptRow with it.
    if (i == kOutputScriptRow) refresh_sensitivity(context, {widget}, output_script_sensitive);
  }
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(group));

  GtkWidget* version_group = adw_preferences_group_new();
  GtkWidget* version = adw_action_row_new();
  set_plain_title(version, strings.desktop_update_current_version_label(
                               desktop_core::dictionary_artifacts::kProgramVersion));
  GtkWidget* download = gtk_button_new_with_label(
      std::string(strings.resolve(StringKey::i18n_desktop_updateDownloadAction)).c_str());
  // Centred, the button keeps its natural height; the default alignment would stretch it to fill
  // the row.
  gtk_widget_set_valign(download, GTK_ALIGN_CENTER);
  adw_action_row_add_suffix(ADW_ACTION_ROW(version), download);
  // Activating the row activates the button, so both ways run the one "clicked" handler below.
  adw_action_row_set_activatable_widget(ADW_ACTION_ROW(version), download);
  // Built without a web site address, there is nothing to open.
  gtk_widget_set_sensitive(download, !config::kDownloadAddress.empty());
  signals::on(download, "clicked", [window = context.window] {
    if (auto state = window.lock()) window::open_link(state, config::kDownloadAddress);
  });
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(version_group), version);
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(version_group));

  reset_group(context.window, context.language, page,
              [](SettingsDocument& document) { document.reset_general(); });
}

}  // namespace hoana::linux_settings::pages
