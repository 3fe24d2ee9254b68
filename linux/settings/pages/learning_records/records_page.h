// The learning records pane: word frequencies or learned phrases, ten at a time, searched,
// ordered and paged, with the actions on the selected record.
#pragma once

#include <adwaita.h>

#include <memory>
#include <optional>
#include <vector>

#include "linux/settings/jobs/write_job.h"
#include "linux/settings/pages/learning_records/records_state.h"
#include "linux/settings/pages/list_page.h"
#include "linux/settings/pages/pages.h"

namespace hoana::linux_settings::pages::learning_records {

// One per built page, held by the page's record; handlers, timers and jobs hold it weakly.
struct PageState final : jobs::WriteJobPage, ListPageWidgets {
  explicit PageState(const PageContext& context);

  // Redraws every widget from the state; starts no job.
  void show_page() override;
  // Lists the current query's page; only the newest list result is applied.
  void reload() override;
  // The buttons on the selected record.
  void update_actions();

  // Besides the list's widgets; the controls are the kind row, the order row, the search entry
  // and the "Delete Learning Records" button.
  GtkWidget* kind_row = nullptr;
  GtkWidget* order_row = nullptr;
  GtkWidget* clear_button = nullptr;
  GtkWidget* add_button = nullptr;
  RecordsState records;
  std::weak_ptr<PageState> self;
};

// Fills the pane when user data is available; otherwise it stays empty.
void build_page(pages::PageContext& context, AdwPreferencesPage* page);

// The actions on the records, connected by `build_page`.
void connect_actions(const std::shared_ptr<PageState>& state);
// Runs a write job unless one of the window runs; gives whether it started.
bool start_write_job(const std::shared_ptr<PageState>& state, jobs::WriteJob job);
// The "Edit Count" dialog for a copy of the record.
void edit_count(const std::shared_ptr<PageState>& state, const LearningRecord& record);

}  // namespace hoana::linux_settings::pages::learning_records
