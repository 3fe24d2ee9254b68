/*
 * Assembles GTK and libadwaita widgets for the settings pages and leaves their behaviour to the
 * caller. Builders given a group or box append what they make to it; the others return a widget
 * that still needs a parent. No state is kept between calls, and pointers to parented widgets are
 * borrowed from the widget tree. Text goes through text_of, while name_once settles what assistive
 * tools read out.
 */
#include "linux/settings/pages/page_widgets.h"

#include "desktop/core/strings/string_resolver.h"
#include "linux/settings/pages/bindings.h"
#include "linux/settings/signals.h"

namespace hoana::linux_settings::pages {

// Returns an owning string, so a caller may pass c_str() of the temporary straight to GTK, which
// copies label and tooltip texts.
std::string text_of(DisplayLanguage language, StringKey key) {
  return std::string(desktop_core::strings::resolve_text(language, key));
}

void name_once(GtkWidget* widget, std::string_view name) {
  // The copy supplies the terminating zero that GTK needs and a string_view does not promise.
  const std::string text(name);
  // While this relation stands, the labels it points at take part in the name, so it is cleared
  // before the label is set.
  gtk_accessible_reset_relation(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 text.c_str(), -1);
}

// Walks the widget tree depth first, so it reaches only buttons that already exist: call it after
// the responses are added.
void name_dialog_buttons(GtkWidget* dialog) {
  for (GtkWidget* child = gtk_widget_get_first_child(dialog); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    // Null for a non-button and for a button without a child. Both then take the recursive branch,
    // as does a button whose child is no label, such as a box.
    GtkWidget* label = GTK_IS_BUTTON(child) ? gtk_button_get_child(GTK_BUTTON(child)) : nullptr;
    if (label != nullptr && GTK_IS_LABEL(label)) {
      name_once(child, gtk_label_get_text(GTK_LABEL(label)));
    } else {
      name_dialog_buttons(child);
    }
  }
}

GtkWidget* icon_button(const char* icon, const std::string& tooltip) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon);
  gtk_widget_set_tooltip_text(button, tooltip.c_str());
  // An icon alone names nothing to assistive tools; the tooltip does.
  gtk_accessible_update_property(GTK_ACCESSIBLE(button), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 tooltip.c_str(), -1);
  return button;
}

// The spinner is not started here. It is returned beside its box because the caller has to start
// and stop it as well as show and hide the box.
WorkingBox working_box(DisplayLanguage language) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* spinner = gtk_spinner_new();
  gtk_box_append(GTK_BOX(box), spinner);
  gtk_box_append(GTK_BOX(box),
                 gtk_label_new(text_of(language, StringKey::i18n_desktop_progressWorking).c_str()));
  // GTK 4 widgets are visible from the start, so the box has to be hidden explicitly.
  gtk_widget_set_visible(box, FALSE);
  return {spinner, box};
}

void pager(PagerWidgets& out, GtkBox* box, DisplayLanguage language) {
  GtkWidget* spacer = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  // The empty box takes up all spare width and so pushes the pager to the trailing edge.
  gtk_widget_set_hexpand(spacer, TRUE);
  gtk_box_append(box, spacer);
  out.previous_button =
      icon_button("go-previous-symbolic", text_of(language, StringKey::i18n_common_pagePrevious));
  gtk_box_append(box, out.previous_button);
  out.page_label = gtk_label_new(nullptr);
  gtk_box_append(box, out.page_label);
  out.next_button =
      icon_button("go-next-symbolic", text_of(language, StringKey::i18n_common_pageNext));
  gtk_box_append(box, out.next_button);
}

GtkWidget* destructive_button_row(AdwPreferencesGroup* group, std::string_view title,
                                  std::string_view label) {
  GtkWidget* button = gtk_button_new_with_label(std::string(label).c_str());
  gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
  gtk_widget_add_css_class(button, "destructive-action");
  GtkWidget* row = adw_action_row_new();
  set_plain_title(row, title);
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), button);
  // Activating the row presses the button, so the caller connects only the button's "clicked"
  // signal. This call comes before name_once, which drops the relation to the row's labels.
  adw_action_row_set_activatable_widget(ADW_ACTION_ROW(row), button);
  // The row's title says what the button does; its label alone ("Delete") does not.
  name_once(button, title);
  adw_preferences_group_add(group, row);
  return button;
}

GtkWidget* heading_row(std::span<const std::string> texts, bool heading) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  // Equal shares of the same width keep the columns of separate rows aligned, provided each row
  // gets the same number of texts.
  gtk_box_set_homogeneous(GTK_BOX(box), TRUE);
  gtk_widget_set_margin_start(box, 12);
  gtk_widget_set_margin_end(box, 12);
  for (const std::string& text : texts) {
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
    // Wrapped, headings too, never cut: a long reading or heading takes more lines in its
    // column, which widens neither the column nor the window.
    gtk_label_set_wrap(GTK_LABEL(label), TRUE);
    // Breaks between words where possible and inside a word only when it does not fit its line.
    gtk_label_set_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
    // Without a width in characters a wrapping label asks for its whole text's width.
    gtk_label_set_width_chars(GTK_LABEL(label), 4);
    // Caps the natural width as well. The homogeneous box still stretches each label beyond four
    // characters when there is room.
    gtk_label_set_max_width_chars(GTK_LABEL(label), 4);
    if (heading) gtk_widget_add_css_class(label, "heading");
    gtk_box_append(GTK_BOX(box), label);
  }
  if (heading) {
    gtk_widget_set_margin_bottom(box, 6);
  } else {
    gtk_widget_set_margin_top(box, 8);
    gtk_widget_set_margin_bottom(box, 8);
  }
  return box;
}

GtkWidget* icon_action_row(AdwPreferencesGroup* group, std::string_view title,
                           const char* icon_name) {
  GtkWidget* row = adw_action_row_new();
  set_plain_title(row, title);
  // No activatable widget is set on this row, so it must be made activatable itself for a click to
  // emit "activated".
  gtk_list_box_row_set_activatable(GTK_LIST_BOX_ROW(row), TRUE);
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), gtk_image_new_from_icon_name(icon_name));
  adw_preferences_group_add(group, row);
  return row;
}

void connect_link_button(GtkWidget* button, std::string address,
                         std::weak_ptr<WindowState> window) {
  signals::on(button, "clicked", [address = std::move(address), window = std::move(window)] {
    // The handler lives as long as the button and holds only a weak pointer, so it does not
    // prolong the window state's life; once that is gone, a click does nothing.
    if (auto state = window.lock()) window::open_link(state, address);
  });
}

}  // namespace hoana::linux_settings::pages
