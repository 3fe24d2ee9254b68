// The widgets both data list pages are built of: a group above a search entry, a list of lines
// with its empty-list text, the buttons on the selection, the pager and "Working…". The page's
// state holds them, each kept alive as long as the state, so that a job ending after the
// window closed touches widgets that are gone from the screen but not freed.
#pragma once

#include <adwaita.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "linux/settings/pages/paged_list.h"
#include "linux/settings/pages/pages.h"

namespace hoana::linux_settings::pages {

// What one redraw of the list shows; the page makes it from its state.
struct ListFrame {
  // The column texts of each listed item, in order.
  std::vector<std::vector<std::string>> rows;
  // The row of the selected item while it is listed.
  std::optional<std::size_t> selected;
  // The empty list's text; none while items are listed.
  std::optional<std::string> status;
};

class ListPageWidgets {
 public:
  ListPageWidgets() = default;
  ~ListPageWidgets();
  ListPageWidgets(const ListPageWidgets&) = delete;
  ListPageWidgets& operator=(const ListPageWidgets&) = delete;

  // Takes a reference to `widget` for as long as the state lives; gives the widget.
  GtkWidget* keep(GtkWidget* widget);

  // Builds the list's group on `page`: its title, "Working…", the search entry, the
  // `headings`, the list with its empty-list text, then `buttons` (kept by the caller) and the
  // pager in a row below.
  void build_list_group(AdwPreferencesPage* page, DisplayLanguage language,
                        std::span<const std::string> headings, std::span<GtkWidget* const> buttons);

  // Redraws the counts, the page label, the rows with their selection, the empty list's text,
  // the pager, "Working…" and the controls. The buttons on the selection are the page's own.
  void show_list(const PagedList& list, const ListFrame& frame, bool working);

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
  // Set while the list is refilled, so the selections that causes are not the user's.
  bool rebuilding = false;

 private:
  std::vector<GtkWidget*> kept_;
};

// Runs `fire` once the search delay has passed after a change of the search text.
void after_search_delay(std::function<void()> fire);

}  // namespace hoana::linux_settings::pages
