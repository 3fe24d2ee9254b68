/*
 * Builds the pane of dictionary switches: a first group with a main switch, its indented sub-rows
 * and some further rows, then the other groups, and a reset at the end. The rows arrive as data,
 * so their order on the page is the order in which those lists give them. Only the sub-rows are
 * tied to a sensitivity rule here.
 */
#include <string>
#include <vector>

#include "desktop/core/strings/string_resolver.h"
#include "linux/settings/pages/bindings.h"

namespace hoana::linux_settings::pages {
namespace {

GtkWidget* titled_group(DisplayLanguage language, StringKey title) {
  GtkWidget* group = adw_preferences_group_new();
  // The temporary string lives until the call ends, which is enough because the group copies its
  // title.
  adw_preferences_group_set_title(
      ADW_PREFERENCES_GROUP(group),
      std::string(desktop_core::strings::resolve_text(language, title)).c_str());
  return group;
}

}  // namespace

void build_dictionary_sources_page(PageContext& context, AdwPreferencesPage* page) {
  GtkWidget* moe = titled_group(context.language, StringKey::i18n_dictionary_moeSectionTitle);
  switch_row(context, ADW_PREFERENCES_GROUP(moe), moe_row());
  std::vector<GtkWidget*> sub_rows;
  for (const SwitchRow& row : moe_sub_rows()) {
    GtkWidget* widget = switch_row(context, ADW_PREFERENCES_GROUP(moe), row);
    // Indents the accents under the dictionary they belong to.
    GtkWidget* indent = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    // An empty box 20 pixels wide; -1 leaves the height to the layout.
    gtk_widget_set_size_request(indent, 20, -1);
    adw_action_row_add_prefix(ADW_ACTION_ROW(widget), indent);
    sub_rows.push_back(widget);
  }
  // The sub-rows keep their stored values while the dictionary is off.
  refresh_sensitivity(context, std::move(sub_rows), moe_sub_rows_sensitive);
  // These rows share the group but are not in sub_rows, so the rule above does not grey them out.
  for (const SwitchRow& row : moe_group_tail()) {
    switch_row(context, ADW_PREFERENCES_GROUP(moe), row);
  }
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(moe));

  for (const SwitchGroup& group_rows : other_source_groups()) {
    GtkWidget* group = titled_group(context.language, group_rows.title);
    for (const SwitchRow& row : group_rows.rows) {
      switch_row(context, ADW_PREFERENCES_GROUP(group), row);
    }
    adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(group));
  }

  // The callback captures nothing and changes only the document it is handed, so it does not
  // depend on this page's widgets.
  reset_group(context.window, context.language, page,
              [](SettingsDocument& document) { document.reset_dictionary_sources(); });
}

}  // namespace hoana::linux_settings::pages
