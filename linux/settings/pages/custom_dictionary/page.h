// The custom dictionary page: ten stored words at a time with a search, paging and the actions
// that change them. Every read and write is a background job; the page only shows results.
#pragma once

#include <adwaita.h>

#include <memory>
#include <vector>

#include "linux/settings/jobs/write_job.h"
#include "linux/settings/pages/custom_dictionary/chosen_file.h"
#include "linux/settings/pages/custom_dictionary/list_state.h"
#include "linux/settings/pages/list_page.h"
#include "linux/settings/pages/pages.h"

namespace hoana::linux_settings::pages::custom_dictionary {

struct PageState final : jobs::WriteJobPage, ListState, ListPageWidgets {
  explicit PageState(const PageContext& context);

  // Redraws every widget from the state; starts no job.
  void show_page() override;
  // Lists the current query's page; only the newest list result is applied.
  void reload() override;

  std::shared_ptr<PageState> shared() { return self.lock(); }

  // Besides the list's widgets; the controls are search, Add, import row, export row and
  // delete all.
  GtkWidget* add_button = nullptr;
  GtkWidget* import_row = nullptr;
  GtkWidget* export_row = nullptr;
  GtkWidget* delete_all_button = nullptr;
  std::weak_ptr<PageState> self;
};

// The groups below the switch group; the window's page record keeps the state.
std::shared_ptr<PageState> build_page(PageContext& context, AdwPreferencesPage* page);

// Add, Edit, Delete, row activation and delete all.
void connect_word_actions(const std::shared_ptr<PageState>& state);
// The dialog for a new word (an entry of three empty texts) or a copy of a listed one.
void open_word_dialog(const std::shared_ptr<PageState>& state, CustomDictionaryEntry entry);

// The import and export rows.
void connect_csv_rows(const std::shared_ptr<PageState>& state);
// A chooser's answer: a problem shown under "Import failed" or "Export failed", or the job.
void on_import_file_chosen(const std::shared_ptr<PageState>& state, const ChosenPath& chosen);
void on_export_file_chosen(const std::shared_ptr<PageState>& state, const ChosenPath& chosen);

}  // namespace hoana::linux_settings::pages::custom_dictionary
