// The widgets both data list pages are built of: a group above a search entry, a list of lines
// with its empty-list text, the buttons on the selection, the pager and "Working…". The page's
// state holds them, each kept alive as long as the state, so that a job ending after the
// window closed touches widgets that are gone from the screen but not freed.
#pragma once

#include <adwaita.h>

#include <functional>
#include <vector>

namespace hoana::linux_settings::pages {

class ListPageWidgets {
 public:
  ListPageWidgets() = default;
  ~ListPageWidgets();
  ListPageWidgets(const ListPageWidgets&) = delete;
  ListPageWidgets& operator=(const ListPageWidgets&) = delete;

  // Takes a reference to `widget` for as long as the state lives; gives the widget.
  GtkWidget* keep(GtkWidget* widget);

  // Insensitive while "Working…" shows.
  std::vector<GtkWidget*> controls;
  GtkWidget* group = nullptr;
  GtkWidget* search = nullptr;
  GtkWidget* list = nullptr;
  GtkWidget* status_label = nullptr;
  GtkWidget* edit_button = nullptr;
  GtkWidget* delete_button = nullptr;
  GtkWidget* previous_button = nullptr;
  GtkWidget* next_button = nullptr;
  GtkWidget* page_label = nullptr;
  GtkWidget* spinner = nullptr;
  GtkWidget* working_box = nullptr;

 private:
  std::vector<GtkWidget*> kept_;
};

// Runs `fire` once the search delay has passed after a change of the search text.
void after_search_delay(std::function<void()> fire);

}  // namespace hoana::linux_settings::pages
