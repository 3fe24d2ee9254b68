// Small builders the pages share: the UI text of a key, the "Working…" indicator, the pager,
// the destructive action row, the column rows, the icon action row and the outside-link button.
#pragma once

#include <adwaita.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "desktop/core/strings/generated.h"
#include "linux/settings/pages/pages.h"

namespace hoana::linux_settings::pages {

using desktop_core::strings::generated::StringKey;

// A UI text in the page's language, with the string table's fallbacks.
std::string text_of(DisplayLanguage language, StringKey key);

struct WorkingBox {
  GtkWidget* spinner;
  GtkWidget* box;  // hidden until a job has run long enough
};
WorkingBox working_box(DisplayLanguage language);

struct PagerWidgets {
  GtkWidget* previous_button = nullptr;
  GtkWidget* page_label = nullptr;
  GtkWidget* next_button = nullptr;
};
// Appends a spacer, the previous button, an empty label and the next button to `box`; the page
// connects them and sets their texts and bounds.
void pager(PagerWidgets& out, GtkBox* box, DisplayLanguage language);

// A row whose suffix is a destructive button that activating the row clicks; gives the button.
GtkWidget* destructive_button_row(AdwPreferencesGroup* group, std::string_view title,
                                  std::string_view label);

// Equal columns: the heading form above a list, the plain form inside each line.
GtkWidget* heading_row(std::span<const std::string> texts, bool heading);

// One name for assistive tools, said once: GTK 4.8 names a button by its own label and again by
// every label pointing at it (its child, the row that activates it).
void name_once(GtkWidget* widget, std::string_view name);
// The same for each response button of a dialog, named by its label.
void name_dialog_buttons(GtkWidget* dialog);

// An icon button labelled, for assistive tools too, by its tooltip.
GtkWidget* icon_button(const char* icon, const std::string& tooltip);

GtkWidget* icon_action_row(AdwPreferencesGroup* group, std::string_view title,
                           const char* icon_name);

// Opens `address` when clicked, while the window lives.
void connect_link_button(GtkWidget* button, std::string address, std::weak_ptr<WindowState> window);

}  // namespace hoana::linux_settings::pages
