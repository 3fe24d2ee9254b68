// The Shortcuts page: the recorder rows of the composing and global actions, the fixed caret
// keys and the reset group.
#include <array>
#include <string>
#include <utility>

#include "desktop/core/strings/string_resolver.h"
#include "linux/settings/pages/bindings.h"
#include "linux/settings/pages/shortcut_tables.h"
#include "linux/settings/shortcut_recorder.h"

namespace hoana::linux_settings::pages {
namespace {

using desktop_core::strings::resolve_text;

struct OutputRow {
  ComposingAction action;
  GtkWidget* row;
};

// Shows the fixed keys as a dimmed label instead of a recorder, since this row edits no binding.
void caret_keys_row(PageContext& context, AdwPreferencesGroup* group) {
  GtkWidget* row = adw_action_row_new();
  set_plain_title(
      row, resolve_text(context.language, StringKey::i18n_desktop_shortcutMoveComposingCaret));
  GtkWidget* label = gtk_label_new(caret_keys_text().c_str());
  gtk_widget_set_valign(label, GTK_ALIGN_CENTER);
  gtk_widget_add_css_class(label, "dim-label");
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), label);
  adw_preferences_group_add(group, row);
}

}  // namespace

// Sets every row again, with an empty text where none applies, so that a subtitle from an earlier
// document does not linger.
void refresh_output_subtitles(const std::vector<std::pair<ComposingAction, GtkWidget*>>& rows,
                              const SettingsDocument& document) {
  for (const auto& [action, row] : rows) {
    adw_action_row_set_subtitle(ADW_ACTION_ROW(row), output_subtitle(action, document).c_str());
  }
}

void build_shortcuts_page(PageContext& context, AdwPreferencesPage* page) {
  for (const ShortcutGroup& table : shortcut_groups()) {
    GtkWidget* group = adw_preferences_group_new();
    adw_preferences_group_set_title(
        ADW_PREFERENCES_GROUP(group),
        std::string(resolve_text(context.language, table.title)).c_str());
    std::vector<std::pair<ComposingAction, GtkWidget*>> output_rows;
    for (const ShortcutRow& row : table.rows) {
      GtkWidget* widget = window::shortcut_recorder_row(context, ADW_PREFERENCES_GROUP(group),
                                                        row.title, row.targets);
      // Two targets mark an output row, such as Confirm Highlighted with its primary and second
      // chord. Rows with one target, among them all the global ones, get no subtitle and are not
      // asked for a composing action.
      if (row.targets.size() == 2) {
        output_rows.emplace_back(row.targets.front().composing_action(), widget);
      }
    }
    // Added after the recorder rows so that it ends the group.
    if (table.caret_keys_row) caret_keys_row(context, ADW_PREFERENCES_GROUP(group));
    adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(group));
    if (!output_rows.empty()) {
      // Fills the subtitles from the current document at once; the refresher below serves later
      // ones.
      refresh_output_subtitles(output_rows, *context.settings);
      // Captures the vector by copy because the local one ends with this pass of the loop. The
      // copy holds plain widget pointers, so the refresher may run only while the rows exist.
      context.refreshers.push_back([output_rows](const SettingsDocument& document) {
        refresh_output_subtitles(output_rows, document);
      });
    }
  }
  // Comes after the loop, so the reset group is added below the table's groups.
  reset_group(context.window, context.language, page, reset_shortcuts);
}

}  // namespace hoana::linux_settings::pages
