// The dictionary search and learning records panes on a real window, with the engine's
// user-data service replaced by an in-memory one behind the bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "linux/settings/application.h"
#include "linux/settings/jobs/write_job.h"
#include "linux/settings/pages/dictionary_search/search_page.h"
#include "linux/settings/pages/learning_records/records_page.h"
#include "linux/settings/tests/fake_user_data.h"
#include "linux/settings/tests/gtk_session.h"
#include "linux/settings/tests/settings_home.h"
#include "linux/settings/window.h"

namespace hoana::linux_settings {
namespace {

using namespace std::chrono_literals;
using testing::pump;
using testing::pump_until;
using testing::toast_texts;
using LearningRecord = hoana::engine::LearningRecord;

// The id is repeated in tl, so record 7 carries tl-7 and can be told from the others in a dialog
// or found by a filter on tl.
LearningRecord record(
    std::int64_t id, std::string text, std::int64_t count,
    hoana::engine::LearningRecordKind kind = hoana::engine::LEARNING_RECORD_KIND_FREQUENCY) {
  LearningRecord r;
  r.set_id(id);
  r.set_text(std::move(text));
  r.set_tl("tl-" + std::to_string(id));
  r.set_count(count);
  r.set_kind(kind);
  r.set_can_add_to_custom_dictionary(true);
  return r;
}

// Counts fall as ids rise: record 1 has 99 and record 21 has 79. The fake engine does not sort, so
// this order is also the order of the listed rows.
std::vector<LearningRecord> seeded(int count) {
  std::vector<LearningRecord> out;
  for (int i = 1; i <= count; ++i) out.push_back(record(i, "詞" + std::to_string(i), 100 - i));
  return out;
}

// Gives a test its own data directory, fake engine and window slots. Records are put into the
// engine before `start`, so that the page's first list request already finds them.
class DataPages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testing::test_application(), nullptr);
    ::setenv("SOWLAN_DATA_DIR", home_.path().c_str(), 1);
  }
  // The order matters. A held write would keep the active job busy, so writes are released before
  // the wait for that job. The window is destroyed while the slots still hold it, and open dialogs
  // are closed after that. `main` is empty when a test ended before its window was made.
  void TearDown() override {
    engine_.release_writes();
    if (slots_->main) {
      pump_until([&] { return !slots_->main->active_job->busy(); });
      gtk_window_destroy(GTK_WINDOW(slots_->main->window));
    }
    slots_->main.reset();
    close_dialogs();
    // Jobs still on their way finish before the fake engine goes.
    pump_until([] { return false; }, 100ms);
    ::unsetenv("SOWLAN_DATA_DIR");
  }

  // Opens the pane through the real command line, as a program start would, and returns once the
  // window is mapped. An ASSERT that fails in here ends this helper and not the calling test.
  void start(window::Pane pane) {
    std::string message;
    const std::string name(window::pane_name(pane));
    ASSERT_EQ(run_command_line(testing::test_application(), {"sowlan-settings", "--pane", name},
                               slots_, message),
              0);
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(slots_->main->window); }));
  }
  std::size_t page_index(window::Pane pane) {
    for (std::size_t i = 0; i < window::kBuiltPanes.size(); ++i) {
      if (window::kBuiltPanes[i] == pane) return i;
    }
    return 0;
  }
  template <typename Page>
  std::shared_ptr<Page> page_state(window::Pane pane) {
    // The cast is unchecked, so Page has to be the state type which that pane stores last in
    // `held`. The returned pointer shares ownership: a test that keeps it also keeps the page
    // state alive.
    const auto& held = slots_->main->page_refreshers[page_index(pane)].held;
    return held.empty() ? nullptr : std::static_pointer_cast<Page>(held.back());
  }
  std::vector<std::string> toasts() { return toast_texts(slots_->main->toast_overlay); }
  static std::vector<std::string> row_titles(GtkWidget* list) {
    std::vector<std::string> titles;
    for (GtkWidget* row = gtk_widget_get_first_child(list); row != nullptr;
         row = gtk_widget_get_next_sibling(row)) {
      // A preferences row is a list box row too, so this more specific check has to come first.
      // Plain rows add the word "row", which makes the size of the result the number of rows even
      // where there are no titles.
      if (ADW_IS_PREFERENCES_ROW(row)) {
        titles.emplace_back(adw_preferences_row_get_title(ADW_PREFERENCES_ROW(row)));
      } else if (GTK_IS_LIST_BOX_ROW(row)) {
        titles.emplace_back("row");
      }
    }
    return titles;
  }
  static AdwMessageDialog* open_dialog() {
    GListModel* windows = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
      auto* window = static_cast<GtkWidget*>(g_list_model_get_item(windows, i));
      // g_list_model_get_item hands over a reference of its own. It can be dropped at once, since
      // GTK keeps a toplevel alive until it is destroyed.
      g_object_unref(window);
      if (ADW_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(window)) {
        return ADW_MESSAGE_DIALOG(window);
      }
    }
    return nullptr;
  }
  // Searches from the start after each destroy, because destroying a window changes the list of
  // toplevels.
  static void close_dialogs() {
    while (AdwMessageDialog* dialog = open_dialog()) gtk_window_destroy(GTK_WINDOW(dialog));
  }
  // Searches depth first, so the tests do not depend on how deeply the dialog nests its spin
  // button. Gives null when there is none below root.
  static GtkSpinButton* spin_of(GtkWidget* root) {
    if (GTK_IS_SPIN_BUTTON(root)) return GTK_SPIN_BUTTON(root);
    for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
      if (GtkSpinButton* found = spin_of(child)) return found;
    }
    return nullptr;
  }

  // Members are destroyed in reverse order: the slots go first, then the fake engine, which puts
  // the previous bridge entry back, and the data directory last.
  testing::SettingsHome home_;
  testing::FakeUserData engine_;
  std::shared_ptr<window::WindowSlots> slots_ = std::make_shared<window::WindowSlots>();
};

class LearningRecordsPage : public DataPages {
 protected:
  // Needs at least one record of the kind that the page lists first. With none the wait below
  // would run out, as it asks for rows on the page and not just for an answered request.
  void open(std::vector<LearningRecord> records) {
    engine_.set_records(std::move(records));
    start(window::Pane::LearningRecords);
    page_ = page_state<pages::learning_records::PageState>(window::Pane::LearningRecords);
    ASSERT_NE(page_, nullptr);
    ASSERT_TRUE(
        pump_until([&] { return engine_.lists() >= 1 && !page_->records.records.empty(); }));
  }
  // The group's description carries the numbers: the total alone, such as "3", or matching and
  // total, such as "1 / 3", while a search text is set.
  std::string description() {
    return adw_preferences_group_get_description(ADW_PREFERENCES_GROUP(page_->group));
  }
  std::string label(GtkWidget* widget) { return gtk_label_get_text(GTK_LABEL(widget)); }
  void select(int index) {
    gtk_list_box_select_row(GTK_LIST_BOX(page_->list),
                            gtk_list_box_get_row_at_index(GTK_LIST_BOX(page_->list), index));
  }
  // Waits for the reload that follows a write job: until its result is on the page, which then
  // shows the engine's records (all of them fit on the first page here).
  bool settled(int lists_before) {
    // `lists_before` has to be read before the action. A higher count shows that a new list
    // request arrived, but its answer may still be on the way, so the rows are compared as well.
    return pump_until([&] {
      return engine_.lists() > lists_before && !page_->pending_job &&
             !slots_->main->active_job->busy() && shows_the_engines_records();
    });
  }
  bool shows_the_engines_records() {
    const auto held = engine_.records();
    const auto& shown = page_->records.records;
    // The page's total covers one kind, while `held` has the records of every kind. The two agree
    // only without a second kind in the engine, so `settled` fits tests that seed a single kind.
    // The shown rows are also expected to start at the first record.
    if (page_->records.total != held.size() ||
        shown.size() != std::min<std::size_t>(held.size(), pages::kListPageSize)) {
      return false;
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i].id() != held[i].id() || shown[i].count() != held[i].count()) return false;
    }
    return true;
  }

  std::shared_ptr<pages::learning_records::PageState> page_;
};

TEST_F(LearningRecordsPage, ListsPagesAndKeepsRowsWhenTheEngineFails) {
  // 21 records at ten to a page make three pages, the last with one row. That lets the row count
  // tell a loaded last page (1) from rows kept after a failure (10).
  open(seeded(21));
  EXPECT_EQ(description(), "21");
  EXPECT_EQ(label(page_->page_label), "1 / 3");
  EXPECT_EQ(row_titles(page_->list).size(), 10u);
  EXPECT_FALSE(gtk_widget_get_sensitive(page_->previous_button));
  EXPECT_FALSE(gtk_widget_get_sensitive(page_->edit_button)) << "nothing selected";

  select(0);
  EXPECT_TRUE(gtk_widget_get_sensitive(page_->edit_button));
  g_signal_emit_by_name(page_->next_button, "clicked");
  ASSERT_TRUE(pump_until([&] { return label(page_->page_label) == "2 / 3"; }));
  EXPECT_EQ(page_->records.selected_id, std::nullopt) << "the record is not on this page";

  engine_.answer_nothing(true);
  // Read after the second page has arrived, so the comparison further down covers just the request
  // that the silent engine drops.
  const int before = engine_.lists();
  g_signal_emit_by_name(page_->next_button, "clicked");
  ASSERT_TRUE(pump_until([&] { return !toasts().empty(); }));
  EXPECT_EQ(toasts(), std::vector<std::string>{"Could Not Read Learning Records \u2014 the engine "
                                               "did not answer learningRecordsList"});
  EXPECT_EQ(engine_.lists(), before) << "the silent engine counts nothing";
  EXPECT_EQ(row_titles(page_->list).size(), 10u) << "previous rows kept";
  EXPECT_EQ(label(page_->page_label), "3 / 3")
      << "the page index moved before the load; the rows are the old ones";
}

TEST_F(LearningRecordsPage, SearchingAndChoosingTheKindListAgainFromTheStart) {
  auto records = seeded(3);
  records.push_back(record(50, "短句", 2, hoana::engine::LEARNING_RECORD_KIND_LEARNED_PHRASE));
  open(records);
  // Four records are in the engine, but the total counts the chosen kind alone, so the learned
  // phrase is left out.
  EXPECT_EQ(description(), "3");
  gtk_editable_set_text(GTK_EDITABLE(page_->search), "詞2");
  // Only the text of record 2 contains the filter; the 3 is still the total of the kind before
  // filtering.
  ASSERT_TRUE(pump_until([&] { return description() == "1 / 3"; }));
  gtk_editable_set_text(GTK_EDITABLE(page_->search), "nothing like it");
  ASSERT_TRUE(pump_until([&] { return description() == "0 / 3"; }));
  EXPECT_EQ(label(page_->status_label), "No results");
  // The search text is emptied before the kind changes. Otherwise the old filter would hide the
  // one learned phrase and the description would not become a plain "1".
  gtk_editable_set_text(GTK_EDITABLE(page_->search), "");
  adw_combo_row_set_selected(ADW_COMBO_ROW(page_->kind_row), 1);
  ASSERT_TRUE(pump_until([&] { return description() == "1"; }));
  EXPECT_EQ(page_->records.records.at(0).text(), "短句");
}

TEST_F(LearningRecordsPage, ShownAgainItListsWhatWasLearnedMeanwhile) {
  open(seeded(1));
  // The window taking the focus after it was mapped is a showing too.
  pump_until([] { return false; }, 300ms);
  // Typed in another window while the page is open: nothing tells the page.
  engine_.set_records(seeded(4));
  // The condition never holds, so this runs the main loop for the full 100 ms. It gives an
  // unwanted reload time to show up before the old total is checked.
  pump_until([] { return false; }, 100ms);
  EXPECT_EQ(description(), "1");

  GtkListBox* sidebar = GTK_LIST_BOX(slots_->main->sidebar);
  const auto pick = [&](window::Pane pane) {
    // Uses the value of the pane as the row index, so the sidebar's rows have to stand in the
    // order of the Pane values.
    gtk_list_box_select_row(sidebar,
                            gtk_list_box_get_row_at_index(sidebar, static_cast<int>(pane)));
  };
  // Leaving the pane and coming back counts as a new showing, and that is what makes the page list
  // again: the total goes from 1 to 4.
  pick(window::Pane::General);
  pick(window::Pane::LearningRecords);
  EXPECT_TRUE(pump_until([&] { return description() == "4"; }));
}

using LearningRecordActions = LearningRecordsPage;

TEST_F(LearningRecordActions, AHeldDeleteShowsWorkingLateAndASecondClickIsDropped) {
  open(seeded(3));
  select(0);
  engine_.hold_writes();
  const int lists = engine_.lists();
  // Taken before the click, so the measured time is never shorter than the time the job has really
  // been running.
  const auto clicked = std::chrono::steady_clock::now();
  g_signal_emit_by_name(page_->delete_button, "clicked");
  g_signal_emit_by_name(page_->delete_button, "clicked");
  // The fake engine counts a write before it holds it, so 1 means that the delete has arrived and
  // is now waiting.
  ASSERT_TRUE(pump_until([&] { return engine_.writes() == 1; }));
  pump_until([] { return false; }, 200ms);
  // After the 200 ms above the box should still be hidden. On a machine so slow that the delay has
  // already passed, a visible box is accepted too.
  EXPECT_TRUE(testing::hidden_before(clicked, jobs::kWorkingDelay, [&] {
    return gtk_widget_get_visible(page_->working_box);
  })) << "not before 400 ms";
  EXPECT_TRUE(gtk_widget_get_sensitive(page_->search));
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_visible(page_->working_box); }));
  for (GtkWidget* control : page_->controls) EXPECT_FALSE(gtk_widget_get_sensitive(control));
  EXPECT_FALSE(gtk_widget_get_sensitive(page_->delete_button));

  // The window answers while the job waits.
  window::select_pane(*slots_->main, window::Pane::General);
  pump();
  EXPECT_STREQ(gtk_stack_get_visible_child_name(GTK_STACK(slots_->main->stack)), "general");
  window::select_pane(*slots_->main, window::Pane::LearningRecords);

  engine_.release_writes();
  ASSERT_TRUE(settled(lists));
  EXPECT_EQ(engine_.writes(), 1) << "the second click found the job running";
  EXPECT_EQ(engine_.records().size(), 2u);
  EXPECT_EQ(description(), "2");
  EXPECT_FALSE(gtk_widget_get_visible(page_->working_box));
  EXPECT_TRUE(gtk_widget_get_sensitive(page_->search));
  EXPECT_TRUE(toasts().empty());
}

TEST_F(LearningRecordActions, SaveWaitsForTheRunningJobAndThenStoresTheTypedCount) {
  open(seeded(2));
  select(0);
  g_signal_emit_by_name(page_->edit_button, "clicked");
  AdwMessageDialog* dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(adw_message_dialog_get_heading(dialog), "Edit Count");
  EXPECT_STREQ(adw_message_dialog_get_body(dialog), "詞1  tl-1");
  EXPECT_TRUE(adw_message_dialog_get_response_enabled(dialog, "save"));
  GtkSpinButton* spin = spin_of(adw_message_dialog_get_extra_child(dialog));
  ASSERT_NE(spin, nullptr);
  // Record 1 was seeded with 100 - 1, so the dialog starts from the stored count.
  EXPECT_EQ(gtk_spin_button_get_value(spin), 99);

  // Another write job runs meanwhile: Save waits for it instead of losing the count.
  select(1);
  engine_.hold_writes();
  const int lists = engine_.lists();
  g_signal_emit_by_name(page_->add_button, "clicked");
  ASSERT_TRUE(pump_until([&] { return engine_.writes() == 1; }));
  EXPECT_FALSE(adw_message_dialog_get_response_enabled(dialog, "save"));
  engine_.release_writes();
  ASSERT_TRUE(settled(lists));
  EXPECT_TRUE(adw_message_dialog_get_response_enabled(dialog, "save"));
  EXPECT_EQ(open_dialog(), dialog) << "the dialog stays open";
  EXPECT_EQ(toasts(), std::vector<std::string>{"Added to Custom Dictionary"});

  // Typed digits count although the button has not read them yet.
  gtk_editable_set_text(GTK_EDITABLE(spin), "42");
  // Read anew, because the reload after the add has already raised the count. With the older
  // number, `settled` could succeed before the save had run.
  const int before_save = engine_.lists();
  adw_message_dialog_response(dialog, "save");
  ASSERT_TRUE(settled(before_save));
  EXPECT_EQ(engine_.records().at(0).count(), 42);
  // Column 2 of a row's texts is the count, so this checks the shown text as well as the stored
  // number.
  EXPECT_EQ(pages::learning_records::row_texts(page_->records.records.at(0))[2], "42");
}

TEST_F(LearningRecordActions, DeletingAllLeavesNothingLearnedYet) {
  // Twelve records fill two pages, so the final "1 / 1" also shows that the page count shrinks to
  // one, and not to zero, for an empty list.
  open(seeded(12));
  const int lists = engine_.lists();
  g_signal_emit_by_name(page_->clear_button, "clicked");
  ASSERT_TRUE(settled(lists));
  EXPECT_TRUE(engine_.records().empty());
  EXPECT_EQ(description(), "0");
  EXPECT_EQ(label(page_->status_label), "Nothing Learned Yet");
  EXPECT_TRUE(gtk_widget_get_visible(page_->status_label));
  EXPECT_EQ(label(page_->page_label), "1 / 1");
}

class DictionarySearchPage : public DataPages {
 protected:
  std::shared_ptr<pages::dictionary_search::SearchPage> open() {
    start(window::Pane::DictionarySearch);
    return page_state<pages::dictionary_search::SearchPage>(window::Pane::DictionarySearch);
  }
  // The files hold no usable data. They only have to exist, so that a search gets as far as
  // sending its install request, which it does not do when they are missing.
  void write_dictionaries() {
    const auto directory = home_.path() / "dictionaries";
    std::filesystem::create_directories(directory);
    for (const char* name :
         {"dictionary.fst", "dictionary.bin", "association.bin", "syllables.fst"}) {
      testing::write_file(directory / name, "not a dictionary");
    }
  }
};

TEST_F(DictionarySearchPage, WithoutDictionariesEachSearchToastsAndThePageGoesOn) {
  auto page = open();
  ASSERT_NE(page, nullptr);
  gtk_editable_set_text(GTK_EDITABLE(page->entry), "臺灣 <&>");
  // Checked without running the main loop in between: the change of text alone marks the page as
  // searching, before any timer or job has run.
  EXPECT_TRUE(page->state.searching);
  EXPECT_FALSE(gtk_widget_get_visible(page->no_results_label)) << "hidden while searching";
  ASSERT_TRUE(pump_until([&] { return !toasts().empty(); }));
  EXPECT_EQ(toasts(), std::vector<std::string>{"Could Not Read the Custom Dictionary — the "
                                               "dictionaries could not be loaded"});
  EXPECT_FALSE(page->state.searching);
  EXPECT_EQ(engine_.writes(), 0) << "missing files send no install";
}

TEST_F(DictionarySearchPage, APageDroppedBeforeItsSearchEndsShowsNothing) {
  write_dictionaries();
  auto page = open();
  ASSERT_NE(page, nullptr);
  // Holds the install request inside the engine, so that the page can be dropped while its search
  // is certainly unfinished.
  engine_.hold_writes();
  gtk_editable_set_text(GTK_EDITABLE(page->entry), "tai");
  ASSERT_TRUE(pump_until([&] { return engine_.writes() == 1; })) << "the install request waits";
  std::weak_ptr<pages::dictionary_search::SearchPage> watched = page;
  // The test's own pointer has to go first, or `watched` could not expire whatever the window does
  // with its pages.
  page.reset();
  window::build_sidebar(slots_->main);  // the pages are built anew, as after a language change
  pump();
  EXPECT_TRUE(watched.expired());
  engine_.release_writes();
  // Runs the main loop after the release so that a late result has time to arrive; a toast caused
  // by it would be caught by the next check.
  pump_until([] { return false; }, 300ms);
  EXPECT_TRUE(toasts().empty()) << "the refused install of a gone page is not reported";
}

}  // namespace
}  // namespace hoana::linux_settings
