/*
 * Builds the preference rows that tie a widget to a setting. A row starts from context.settings,
 * and a change by the user becomes an edit for window::save_setting. In the other direction, the
 * refreshers collected in the context take a document and bring the widgets in line with it. The
 * shared updating flag keeps the two apart: while it is true, the change handlers return at once.
 * Handlers hold the window weakly, but refreshers hold bare widget pointers and must not run once
 * the widgets are gone.
 */
#include "linux/settings/pages/bindings.h"

#include <string>
#include <utility>

#include "linux/settings/pages/page_widgets.h"
#include "linux/settings/signals.h"

namespace hoana::linux_settings::pages {
namespace {

constexpr const char* kSwitchKey = "sowlan-switch";

// Puts a switch back from idle time: put back inside its own "notify::active", GTK 4.8 draws it
// off but keeps telling assistive tools it is checked. Reads the window's document then, so the
// last change wins.
void put_back_later(GtkSwitch* control, std::shared_ptr<bool> updating,
                    std::weak_ptr<WindowState> window, SwitchRow row) {
  // Keeps the switch alive until the idle callback has run, even if its page is destroyed first.
  // The callback releases it on both paths, with or without a window.
  g_object_ref(control);
  signals::idle([control, updating = std::move(updating), window = std::move(window), row] {
    if (auto state = window.lock()) {
      const bool value = switch_value(row, *state->settings.current);
      if (gtk_switch_get_active(control) != value) {
        // The earlier value is restored instead of false, so that an update already under way does
        // not lose its flag.
        const bool was = *updating;
        *updating = true;
        gtk_switch_set_active(control, value);
        *updating = was;
      }
    }
    g_object_unref(control);
  });
}

}  // namespace

void set_plain_title(GtkWidget* row, std::string_view title) {
  // Markup is turned off before the title is set, so a "&" or "<" in it is never parsed.
  adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), std::string(title).c_str());
}

GtkWidget* switch_row(PageContext& context, AdwPreferencesGroup* group, const SwitchRow& row) {
  GtkWidget* widget = adw_action_row_new();
  set_plain_title(widget, text_of(context.language, row.title));
  GtkWidget* control = gtk_switch_new();
  // Set before the handler is connected, so the starting value is not saved as if the user had
  // chosen it.
  gtk_switch_set_active(GTK_SWITCH(control), switch_value(row, *context.settings));
  gtk_widget_set_valign(control, GTK_ALIGN_CENTER);
  adw_action_row_add_suffix(ADW_ACTION_ROW(widget), control);
  // A click anywhere on the row now toggles the switch.
  adw_action_row_set_activatable_widget(ADW_ACTION_ROW(widget), control);
  // Stored without a reference: the pointer holds as long as the switch stays in the row as its
  // suffix.
  g_object_set_data(G_OBJECT(widget), kSwitchKey, control);

  signals::on_notify(control, "notify::active",
                     [control, row, updating = context.updating, window = context.window] {
                       if (*updating) return;
                       const bool active = gtk_switch_get_active(GTK_SWITCH(control));
                       if (auto state = window.lock()) {
                         window::save_setting(state, switch_edit(row, active));
                       }
                     });
  // The switch is corrected later, from idle time, when the flag of the current refresh may be
  // down again; put_back_later therefore raises the flag itself.
  context.refreshers.push_back([control, row, updating = context.updating,
                                window = context.window](const SettingsDocument& document) {
    if (gtk_switch_get_active(GTK_SWITCH(control)) != switch_value(row, document)) {
      put_back_later(GTK_SWITCH(control), updating, window, row);
    }
  });
  adw_preferences_group_add(group, widget);
  return widget;
}

// Works for rows made by switch_row; another row has no such entry and gives null.
GtkSwitch* row_switch(GtkWidget* row) {
  return GTK_SWITCH(g_object_get_data(G_OBJECT(row), kSwitchKey));
}

GtkWidget* choice_row(PageContext& context, AdwPreferencesGroup* group, const ChoiceRow& row,
                      bool value_as_subtitle) {
  GtkStringList* items = gtk_string_list_new(nullptr);
  for (const std::string& text : item_texts(row, context.language)) {
    gtk_string_list_append(items, text.c_str());
  }
  GtkWidget* widget = adw_combo_row_new();
  set_plain_title(widget, text_of(context.language, row.title));
  adw_combo_row_set_model(ADW_COMBO_ROW(widget), G_LIST_MODEL(items));
  // The combo row holds its own reference to the model, so the one from creation is dropped here.
  g_object_unref(items);
  adw_combo_row_set_selected(ADW_COMBO_ROW(widget),
                             static_cast<guint>(selected_index(row, *context.settings)));
  // Before the handler: the change notifies "selected" again.
  adw_combo_row_set_use_subtitle(ADW_COMBO_ROW(widget), value_as_subtitle);

  signals::on_notify(widget, "notify::selected",
                     [widget, row, updating = context.updating, window = context.window] {
                       if (*updating) return;
                       const guint index = adw_combo_row_get_selected(ADW_COMBO_ROW(widget));
                       auto edit = choice_edit(row, index);
                       // An index that stands for no edit is ignored, and nothing is saved.
                       if (!edit) return;
                       if (auto state = window.lock()) window::save_setting(state, *edit);
                     });
  context.refreshers.push_back([widget, row](const SettingsDocument& document) {
    const auto index = static_cast<guint>(selected_index(row, document));
    if (adw_combo_row_get_selected(ADW_COMBO_ROW(widget)) != index) {
      // This notifies "selected" before it returns. Unlike the switch, the flag is not raised
      // here, so whoever runs the refreshers has to have set it, or the handler takes the new
      // index for the user's choice.
      adw_combo_row_set_selected(ADW_COMBO_ROW(widget), index);
    }
  });
  adw_preferences_group_add(group, widget);
  return widget;
}

void refresh_sensitivity(PageContext& context, std::vector<GtkWidget*> widgets,
                         std::function<bool(const SettingsDocument&)> sensitive) {
  // Applied once now, because the refresher acts only when a document is next handed round. It has
  // to come before the push, which moves both the widgets and the predicate away.
  for (GtkWidget* widget : widgets) gtk_widget_set_sensitive(widget, sensitive(*context.settings));
  context.refreshers.push_back(
      [widgets = std::move(widgets), sensitive = std::move(sensitive)](const SettingsDocument& d) {
        const bool on = sensitive(d);
        for (GtkWidget* widget : widgets) gtk_widget_set_sensitive(widget, on);
      });
}

// The caller decides what is reset: the appearance page passes a function that calls
// reset_appearance on the document. The group goes to the end of the page, so this is called after
// the groups that should stand above it.
void reset_group(std::weak_ptr<WindowState> window, DisplayLanguage language,
                 AdwPreferencesPage* page, std::function<void(SettingsDocument&)> reset) {
  GtkWidget* group = adw_preferences_group_new();
  GtkWidget* button =
      gtk_button_new_with_label(text_of(language, StringKey::i18n_settings_reset).c_str());
  gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
  GtkWidget* row = adw_action_row_new();
  set_plain_title(row, text_of(language, StringKey::i18n_theme_editorResetAll));
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), button);
  adw_action_row_set_activatable_widget(ADW_ACTION_ROW(row), button);
  name_once(button, text_of(language, StringKey::i18n_theme_editorResetAll));
  // No updating check and no confirmation: a reset is an ordinary change.
  signals::on(button, "clicked", [window = std::move(window), reset = std::move(reset)] {
    // The reset function is passed on and not run here; once the window is gone, a click does
    // nothing.
    if (auto state = window.lock()) window::reset_setting(state, reset);
  });
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), row);
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(group));
}

}  // namespace hoana::linux_settings::pages
