/*
 * Builds and redraws the widgets of a paged list for a page that supplies the data.
 * `build_list_group` must run once before `show_list`, which writes to the widgets it created.
 * `show_list` replaces the rows from a `ListFrame`, restores the selection under the `rebuilding`
 * flag, and then sets the pager and control states. References taken by `keep` are released
 * together in the destructor.
 */
#include "linux/settings/pages/list_page.h"

#include <utility>

#include "linux/settings/pages/page_widgets.h"

namespace hoana::linux_settings::pages {

ListPageWidgets::~ListPageWidgets() {
  // Each `keep` call added one reference and one entry, so each entry is released once.
  for (GtkWidget* widget : kept_) g_object_unref(widget);
}

GtkWidget* ListPageWidgets::keep(GtkWidget* widget) {
  // `g_object_ref` leaves a new widget's floating reference in place for the parent that later
  // adopts it. This reference is separate, so the widget outlives its removal from that parent.
  kept_.push_back(GTK_WIDGET(g_object_ref(widget)));
  return widget;
}

// Widgets appear in the order they are added: search entry, headings, list, then the row of
// buttons.
void ListPageWidgets::build_list_group(AdwPreferencesPage* page, DisplayLanguage language,
                                       std::span<const std::string> headings,
                                       std::span<GtkWidget* const> buttons) {
  group = keep(adw_preferences_group_new());
  adw_preferences_group_set_title(
      ADW_PREFERENCES_GROUP(group),
      text_of(language, StringKey::i18n_desktop_entriesSection).c_str());
  const WorkingBox working = pages::working_box(language);
  spinner = keep(working.spinner);
  working_box = keep(working.box);
  adw_preferences_group_set_header_suffix(ADW_PREFERENCES_GROUP(group), working.box);

  search = keep(gtk_search_entry_new());
  g_object_set(search, "placeholder-text",
               text_of(language, StringKey::i18n_dictionary_searchPlaceholder).c_str(), nullptr);
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), search);
  // Headings and records both go through `heading_row`, with the flag telling them apart, so pass
  // the same number of columns to each.
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), heading_row(headings, true));

  list = keep(gtk_list_box_new());
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(list), GTK_SELECTION_SINGLE);
  gtk_widget_add_css_class(list, "boxed-list");
  status_label = keep(gtk_label_new(nullptr));
  gtk_label_set_wrap(GTK_LABEL(status_label), TRUE);
  gtk_widget_add_css_class(status_label, "dim-label");
  gtk_widget_set_margin_top(status_label, 12);
  gtk_widget_set_margin_bottom(status_label, 12);
  // GTK shows the placeholder while the list has no visible rows; `show_list` supplies its text.
  gtk_list_box_set_placeholder(GTK_LIST_BOX(list), status_label);
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), list);

  GtkWidget* below = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_widget_set_margin_top(below, 6);
  for (GtkWidget* button : buttons) gtk_box_append(GTK_BOX(below), button);
  PagerWidgets pager_widgets;
  pager(pager_widgets, GTK_BOX(below), language);
  previous_button = keep(pager_widgets.previous_button);
  page_label = keep(pager_widgets.page_label);
  next_button = keep(pager_widgets.next_button);
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), below);
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(group));
}

void ListPageWidgets::show_list(const PagedList& paged, const ListFrame& frame, bool working) {
  adw_preferences_group_set_description(ADW_PREFERENCES_GROUP(group), description(paged).c_str());
  gtk_label_set_text(GTK_LABEL(page_label), pages::page_label(paged).c_str());

  // Row 0 is removed repeatedly because the remaining rows move up; the lookup returns null once
  // the list is empty.
  while (GtkListBoxRow* row = gtk_list_box_get_row_at_index(GTK_LIST_BOX(list), 0)) {
    gtk_list_box_remove(GTK_LIST_BOX(list), GTK_WIDGET(row));
  }
  for (const std::vector<std::string>& texts : frame.rows) {
    gtk_list_box_append(GTK_LIST_BOX(list), heading_row(texts, false));
  }
  // Selecting a row from code emits the same `row-selected` signal as a click. The flag lets the
  // page's handler tell them apart, and it is cleared as soon as the selection is set.
  rebuilding = true;
  GtkListBoxRow* selected_row =
      frame.selected
          ? gtk_list_box_get_row_at_index(GTK_LIST_BOX(list), static_cast<int>(*frame.selected))
          : nullptr;
  // Both a missing selection and an index past the last row give null here and leave nothing
  // selected.
  if (selected_row != nullptr) {
    gtk_list_box_select_row(GTK_LIST_BOX(list), selected_row);
  } else {
    gtk_list_box_unselect_all(GTK_LIST_BOX(list));
  }
  rebuilding = false;

  gtk_label_set_text(GTK_LABEL(status_label), frame.status ? frame.status->c_str() : "");
  // Hidden when there is no status, so the label's margins take no room.
  gtk_widget_set_visible(status_label, frame.status.has_value());

  const PagerSensitivity sensitive = pager_sensitivity(paged, working);
  gtk_widget_set_sensitive(previous_button, sensitive.previous);
  gtk_widget_set_sensitive(next_button, sensitive.next);
  gtk_widget_set_visible(working_box, working);
  gtk_spinner_set_spinning(GTK_SPINNER(spinner), working);
  // `controls` is filled by the page after building; widgets missing from it keep their
  // sensitivity.
  for (GtkWidget* control : controls) gtk_widget_set_sensitive(control, sensitive.controls);
}

void after_search_delay(std::function<void()> fire) {
  using Fire = std::function<void()>;
  // The callback is moved to the heap to outlast this call. Returning `G_SOURCE_REMOVE` makes the
  // timer fire once, after which GLib runs the deleter. Calls do not replace earlier timers, so
  // the caller must recognise outdated ones itself.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, kSearchDelayMs,
      [](gpointer data) -> gboolean {
        (*static_cast<Fire*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Fire(std::move(fire)), [](gpointer data) { delete static_cast<Fire*>(data); });
}

}  // namespace hoana::linux_settings::pages
