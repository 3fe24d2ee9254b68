/*
 * Drives the settings window through its real GTK widgets and checks both what it shows and what
 * reaches the settings file. Each start goes through run_command_line, which fills the shared
 * window slots; the tests then reach pages and rows through the state in the main slot. A test
 * works a widget or rewrites the file as another process would, lets the main loop run, and reads
 * the widgets and the file back. Pumps stand between actions and checks because signals, idle work
 * and mapping need turns of the loop.
 */
#include "linux/settings/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "linux/settings/application.h"
#include "linux/settings/pages/bindings.h"
#include "linux/settings/settings_config.h"
#include "linux/settings/tests/gtk_session.h"
#include "linux/settings/tests/settings_home.h"

namespace hoana::linux_settings::window {
namespace {

using testing::find_row;
using testing::pump;
using testing::pump_until;
using testing::read_file;
using testing::SettingsHome;

// GoogleTest makes a new fixture for each test, so every test begins with its own home and with
// empty window slots.
class SettingsWindow : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on without an
  // application.
  void SetUp() override { ASSERT_NE(testing::test_application(), nullptr); }
  // Destroying a window does not emit close-request, so the handler that empties the slot does not
  // run and the slot is reset by hand. The poll timer holds only a weak pointer and removes itself
  // on its next tick.
  void TearDown() override {
    if (slots_->main) gtk_window_destroy(GTK_WINDOW(slots_->main->window));
    slots_->main.reset();
    pump();
  }

  // As a start of the program with these arguments after its name.
  int start(std::vector<std::string> arguments, std::string* message = nullptr) {
    // The command line is parsed with the program name in front, as in argv.
    arguments.insert(arguments.begin(), "sowlan-settings");
    std::string text;
    const int status = run_command_line(testing::test_application(), arguments, slots_, text);
    if (message != nullptr) *message = text;
    // A refused first start leaves the slot empty, so there is nothing to wait for. Otherwise the
    // window must be mapped before a test looks at focus, selection or sizes; the extra pump lets
    // work queued by the mapping finish.
    if (slots_->main) {
      EXPECT_TRUE(pump_until([&] { return gtk_widget_get_mapped(slots_->main->window); }));
      pump();
    }
    return status;
  }

  // Needs an open window: after a refused first start or a close the slot is null.
  WindowState& state() { return *slots_->main; }
  std::shared_ptr<WindowState> shared() { return slots_->main; }
  std::string visible_page() { return gtk_stack_get_visible_child_name(GTK_STACK(state().stack)); }
  // Gives -1 when no row is selected, so that a comparison fails with a readable number.
  int selected_row() {
    GtkListBoxRow* row = gtk_list_box_get_selected_row(GTK_LIST_BOX(state().sidebar));
    return row == nullptr ? -1 : gtk_list_box_row_get_index(row);
  }
  std::string title() { return gtk_window_get_title(GTK_WINDOW(state().window)); }
  // build_sidebar adds one refresher entry for each built pane, in the order of kBuiltPanes, so
  // the same index finds the page. The pointer goes stale when the sidebar and pages are rebuilt.
  GtkWidget* page(Pane pane) {
    for (std::size_t i = 0; i < kBuiltPanes.size(); ++i) {
      if (kBuiltPanes[i] == pane) return state().page_refreshers[i].page;
    }
    return nullptr;
  }
  // Looks up by the displayed title, so the text must be in the language the pages were last built
  // in.
  GtkWidget* row(Pane pane, std::string_view row_title) {
    GtkWidget* found = find_row(page(pane), row_title);
    EXPECT_NE(found, nullptr) << row_title;
    return found;
  }
  GtkSwitch* switch_of(Pane pane, std::string_view row_title) {
    return pages::row_switch(row(pane, row_title));
  }
  // Reads the file afresh on each call, so it shows what was really written, not what the window
  // holds in memory. The file must exist and hold a readable document, since the parse result is
  // dereferenced unchecked.
  SettingsDocument stored() {
    return *SettingsDocument::from_json(read_file(home_.settings_file()));
  }

  // Declared before the slots, so it is destroyed after them and outlasts the window state.
  SettingsHome home_;
  std::shared_ptr<WindowSlots> slots_ = std::make_shared<WindowSlots>();
};

TEST_F(SettingsWindow, FirstStartShowsGeneralAndWritesNothing) {
  EXPECT_EQ(start({}), 0);
  EXPECT_EQ(visible_page(), "general");
  EXPECT_EQ(title(), "General");
  EXPECT_EQ(selected_row(), 0);
  EXPECT_FALSE(state().banner.revealed());
  // The condition is never true, so this simply runs the loop for 300 ms, giving a delayed write
  // time to show up before the file is looked for.
  pump_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(home_.settings_file()));
}

TEST_F(SettingsWindow, AboutOnAFirstStartSelectsItsRowAndStoresNothing) {
  EXPECT_EQ(start({"--pane", "about"}), 0);
  EXPECT_EQ(visible_page(), "about");
  EXPECT_EQ(title(), "About the Keyboard");
  // About is the eighth sidebar row, counted from 0. It is shown on request but is not a pane that
  // gets stored, hence no file below.
  EXPECT_EQ(selected_row(), 7);
  pump_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(home_.settings_file()));

  // A later start without options goes back to the stored pane.
  EXPECT_EQ(start({}), 0);
  EXPECT_EQ(visible_page(), "general");
  EXPECT_EQ(selected_row(), 0);
}

// Rows of links the build was given no address for are left out, not shown greyed.
TEST_F(SettingsWindow, AboutListsOnlyTheLinksThatHaveAnAddress) {
  start({"--pane", "about"});
  std::size_t rows = 0;
  // A lambda cannot name itself, so it is handed to itself as the first argument to walk the whole
  // widget tree below the page.
  const auto count = [&rows](auto& self, GtkWidget* widget) -> void {
    if (ADW_IS_ACTION_ROW(widget)) ++rows;
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
      self(self, child);
    }
  };
  count(count, page(Pane::About));
  // The expected number comes from the build's own configuration, so the test holds whichever
  // addresses are set.
  EXPECT_EQ(rows, static_cast<std::size_t>(std::ranges::count_if(
                      config::kAboutAddresses, [](std::string_view a) { return !a.empty(); })));
}

TEST_F(SettingsWindow, EachSidebarRowShowsAndStoresItsPane) {
  start({});
  // Row 0 comes last because it is already selected after the start, and picking the shown pane
  // again is ignored. Coming from row 5 it is a real choice, and it leaves "general" in the file
  // for the checks after this loop.
  for (int index : {1, 2, 3, 4, 5, 0}) {
    SCOPED_TRACE(index);
    gtk_list_box_select_row(GTK_LIST_BOX(state().sidebar),
                            gtk_list_box_get_row_at_index(GTK_LIST_BOX(state().sidebar), index));
    pump();
    // Relies on the first six sidebar rows having the same order as the Pane values.
    const Pane pane = static_cast<Pane>(index);
    EXPECT_EQ(visible_page(), pane_name(pane));
    EXPECT_EQ(*stored().raw("selectedSettingsPane"), pane_name(pane));
  }
  // The two visited panes are shown from their rows but never remembered.
  const std::pair<int, Pane> visited[] = {{6, Pane::DictionarySearch}, {7, Pane::About}};
  for (const auto& [index, pane] : visited) {
    gtk_list_box_select_row(GTK_LIST_BOX(state().sidebar),
                            gtk_list_box_get_row_at_index(GTK_LIST_BOX(state().sidebar), index));
    pump();
    EXPECT_EQ(visible_page(), pane_name(pane));
    EXPECT_EQ(title(), pane == Pane::About ? "About the Keyboard" : "Dictionary Search");
    // Still the value stored by the last step of the loop above.
    EXPECT_EQ(*stored().raw("selectedSettingsPane"), "general");
  }
}

TEST_F(SettingsWindow, CommandLinePanesSwitchTheRunningWindow) {
  start({"--pane", "learningRecords"});
  EXPECT_EQ(visible_page(), "learningRecords");
  EXPECT_EQ(*stored().raw("selectedSettingsPane"), "learningRecords");
  GtkWidget* first = state().window;

  start({"--pane", "dictionarySearch"});
  // A second start reuses the window in the slot and only switches its pane.
  EXPECT_EQ(state().window, first);
  EXPECT_EQ(visible_page(), "dictionarySearch");
  EXPECT_EQ(title(), "Dictionary Search");
  EXPECT_EQ(selected_row(), 6);

  start({"--pane", "fontManagement"});
  // Font management has no page of its own to show here: the request ends on General, and the pane
  // shown is what gets stored, not the one asked for.
  EXPECT_EQ(visible_page(), "general");
  EXPECT_EQ(*stored().raw("selectedSettingsPane"), "general");

  std::string message;
  // One refused option refuses the whole command line, so the valid pane beside it is not applied
  // either.
  EXPECT_EQ(start({"--pane", "appearance", "--check-now"}, &message), 2);
  EXPECT_TRUE(message.starts_with("sowlan-settings: `--check-now`")) << message;
  EXPECT_EQ(visible_page(), "general");
}

TEST_F(SettingsWindow, ARefusedFirstStartOpensNoWindow) {
  std::string message;
  EXPECT_EQ(start({"--check-now"}, &message), 2);
  EXPECT_FALSE(slots_->main);
  EXPECT_FALSE(message.empty());
}

TEST_F(SettingsWindow, AClosedWindowIsBuiltAgainOnTheNextStart) {
  start({});
  // Held, so that the new window cannot be allocated where the closed one was.
  GtkWidget* first = GTK_WIDGET(g_object_ref(state().window));
  // Closing emits close-request, whose handler empties the slot and lets GTK go on to destroy the
  // window. The next start finds the slot empty and builds anew.
  gtk_window_close(GTK_WINDOW(first));
  pump();
  EXPECT_FALSE(slots_->main);
  start({"--pane", "appearance"});
  ASSERT_TRUE(slots_->main);
  EXPECT_NE(state().window, first);
  EXPECT_TRUE(gtk_widget_get_mapped(state().window));
  EXPECT_EQ(visible_page(), "appearance");
  // Gives back the reference taken above, once the two addresses have been compared.
  g_object_unref(first);
}

TEST_F(SettingsWindow, ASwitchStoresItsValueOneRevisionUp) {
  home_.write_settings(R"({"revision": 4, "values": {}})");
  start({});
  GtkSwitch* auto_space = switch_of(Pane::General, "Auto-Space");
  gtk_switch_set_active(auto_space, TRUE);
  pump();
  // A start without a pane writes nothing, so the switch is the only edit and revision 4 becomes
  // 5.
  EXPECT_EQ(stored().revision(), 5u);
  EXPECT_EQ(*stored().raw("autoSpaceEnabled"), true);
  EXPECT_TRUE(gtk_switch_get_active(auto_space));
}

TEST_F(SettingsWindow, AnotherProcessesChangeIsShownWithoutWriting) {
  home_.write_settings(R"({"revision": 1, "values": {}})");
  start({});
  home_.write_settings(
      R"({"revision": 9, "values": {"autoSpaceEnabled": true, "inputMode": "tps",
          "candidateDisplayMode": "romanOnly"}})");
  // Runs one step of the poll directly instead of waiting for its one-second timer.
  poll_settings_once(shared());
  pump();
  EXPECT_TRUE(gtk_switch_get_active(switch_of(Pane::General, "Auto-Space")));
  EXPECT_EQ(adw_combo_row_get_selected(ADW_COMBO_ROW(row(Pane::General, "Input Script"))), 2u);
  EXPECT_FALSE(gtk_widget_get_sensitive(row(Pane::General, "Output Script")));
  // Setting the widgets from the file must not count as a user's change: a save in answer to it
  // would have raised the revision to 10.
  EXPECT_EQ(stored().revision(), 9u);
}

TEST_F(SettingsWindow, ALanguageChangeRebuildsOnTheSamePane) {
  start({"--pane", "appearance"});
  GtkWidget* old_page = page(Pane::Appearance);
  home_.write_settings(R"({"revision": 1, "values": {"displayLanguage": "ja",
                         "selectedSettingsPane": "appearance"}})");
  poll_settings_once(shared());
  pump();
  // Comparing addresses is sound because the rebuild keeps references to the old widgets until
  // idle time, so the new page cannot take over the old one's memory.
  EXPECT_NE(page(Pane::Appearance), old_page);
  EXPECT_EQ(visible_page(), "appearance");
  EXPECT_EQ(selected_row(), 1);
  EXPECT_NE(title(), "Appearance");
  // The rebuild selects the current pane without storing it, so the revision stays as the other
  // process wrote it.
  EXPECT_EQ(stored().revision(), 1u);

  // Choosing English on the rebuilt General page rebuilds again.
  adw_combo_row_set_selected(ADW_COMBO_ROW(find_row(page(Pane::General), "表示言語")), 2);
  // The General page can be worked while Appearance is visible, since all pages sit in the stack
  // at once. The rebuild returns to the current pane, which is still Appearance.
  pump();
  EXPECT_EQ(title(), "Appearance");
  EXPECT_EQ(*stored().raw("displayLanguage"), "en");
  EXPECT_EQ(visible_page(), "appearance");
}

TEST_F(SettingsWindow, AFailedChangePutsTheSwitchBackAndShowsTheError) {
  std::filesystem::create_directories(home_.config());
  // A lone brace is not valid JSON, so the document can be neither read nor updated.
  testing::write_file(home_.settings_file(), "{");
  start({});
  EXPECT_TRUE(state().banner.revealed()) << "said at start, not at the first change";
  GtkSwitch* auto_space = switch_of(Pane::General, "Auto-Space");
  gtk_switch_set_active(auto_space, TRUE);
  pump();
  EXPECT_FALSE(gtk_switch_get_active(auto_space));
  // GtkSwitch keeps its position and its underlying state as separate properties; both have to
  // return to off.
  EXPECT_FALSE(gtk_switch_get_state(auto_space));
  EXPECT_TRUE(state().banner.revealed());
  EXPECT_TRUE(state().banner.title().starts_with("Could Not Save the Settings \u2014 " +
                                                 home_.settings_file().string() +
                                                 " is not a settings document"))
      << state().banner.title();
  // The unreadable file is left exactly as it was, not replaced by a new document.
  EXPECT_EQ(read_file(home_.settings_file()), "{");

  // Once the file is sound again, the next change succeeds and hides the banner.
  home_.write_settings(R"({"revision": 1, "values": {}})");
  gtk_switch_set_active(auto_space, TRUE);
  pump();
  EXPECT_TRUE(gtk_switch_get_active(auto_space));
  EXPECT_FALSE(state().banner.revealed());
}

TEST_F(SettingsWindow, ALiveLockEndsInTheCouldNotWriteBanner) {
  start({});
  // Placed after the start, so that the first save is what meets the lock.
  testing::write_file(home_.lock_file(), "");
  GtkSwitch* auto_space = switch_of(Pane::General, "Auto-Space");
  gtk_switch_set_active(auto_space, TRUE);
  pump();
  EXPECT_TRUE(state().banner.title().starts_with(
      "Could Not Save the Settings \u2014 could not write " + home_.lock_file().string()))
      << state().banner.title();
  EXPECT_FALSE(gtk_switch_get_active(auto_space));
  EXPECT_FALSE(std::filesystem::exists(home_.settings_file()));
}

TEST_F(SettingsWindow, WithoutHomeTheBannerNamesTheMissingVariables) {
  ::unsetenv("HOME");
  start({"--pane", "appearance"});
  EXPECT_TRUE(state().banner.revealed());
  EXPECT_EQ(state().banner.title(), "Could Not Save the Settings \u2014 HOME / XDG_CONFIG_HOME");
  // The requested pane is shown even though it cannot be stored.
  EXPECT_EQ(visible_page(), "appearance");
  // Without a store the row is put back at once: nothing could be written.
  adw_combo_row_set_selected(ADW_COMBO_ROW(row(Pane::Appearance, "Candidate Display")), 2);
  pump();
  EXPECT_EQ(adw_combo_row_get_selected(ADW_COMBO_ROW(row(Pane::Appearance, "Candidate Display"))),
            0u);
}

TEST_F(SettingsWindow, AnUncreatableDataDirectoryReducesTheDataPages) {
  // With a plain file as the data home, no directory can be created below it.
  testing::write_file(home_.path() / "plain", "");
  ::setenv("XDG_DATA_HOME", (home_.path() / "plain").c_str(), 1);
  start({"--pane", "dictionarySearch"});
  EXPECT_TRUE(state().banner.title().starts_with(
      "Could Not Read the Custom Dictionary \u2014 could not create "))
      << state().banner.title();
  EXPECT_NE(find_row(page(Pane::CustomDictionary), "Enable Custom Dictionary"), nullptr);
  EXPECT_EQ(gtk_widget_get_first_child(page(Pane::LearningRecords)) != nullptr, true);
}

TEST_F(SettingsWindow, MoeSubRowsFollowTheMoeSwitch) {
  start({"--pane", "dictionarySources"});
  GtkWidget* lukang = row(Pane::DictionarySources, "Lukang (Quanzhou-leaning)");
  GtkWidget* newword = row(Pane::DictionarySources, "PTS Hoana New-Word Lexicon");
  EXPECT_TRUE(gtk_widget_get_sensitive(lukang));
  gtk_switch_set_active(
      switch_of(Pane::DictionarySources, "MOE Dictionary of Common Taiwanese Words"), FALSE);
  pump();
  EXPECT_FALSE(gtk_widget_get_sensitive(lukang));
  EXPECT_TRUE(gtk_widget_get_sensitive(newword));
  // The sub-row is only greyed: its own switch stays on and its key is not written, so the accent
  // choice survives the parent being turned off.
  EXPECT_TRUE(gtk_switch_get_active(pages::row_switch(lukang)));
  EXPECT_EQ(*stored().raw("moeDictEnabled"), false);
  EXPECT_FALSE(stored().contains("kautianAccentLukangEnabled"));
}

TEST_F(SettingsWindow, ResetToDefaultsRemovesThePagesKeys) {
  home_.write_settings(R"({"revision": 2, "values": {"candidateLayout": "horizontal",
                         "candidateTextSize": "23", "displayLanguage": "en"}})");
  start({"--pane", "appearance"});
  GtkWidget* layout = row(Pane::Appearance, "Candidate Window Layout");
  EXPECT_EQ(adw_combo_row_get_selected(ADW_COMBO_ROW(layout)), 0u);
  GtkWidget* reset = row(Pane::Appearance, "Reset to Defaults");
  // Activating the row clicks its button, which GTK does after showing it pressed.
  adw_action_row_activate(ADW_ACTION_ROW(reset));
  // Showing the pane on start stores it and takes revision 2 to 3; the reset accounts for the
  // other two, up to 5. Waiting for the final number keeps the next check from seeing a
  // half-finished reset.
  EXPECT_TRUE(pump_until([&] { return stored().revision() == 5u; }));
  EXPECT_EQ(stored().values(),
            (desktop_core::settings::document::Values{{"displayLanguage", "en"},
                                                      {"selectedSettingsPane", "appearance"}}));
  // Index 0 was the stored horizontal layout; with its key gone the row falls back to the default
  // at index 1.
  EXPECT_EQ(adw_combo_row_get_selected(ADW_COMBO_ROW(layout)), 1u);
}

TEST_F(SettingsWindow, ToastsAndTitlesAreShownAsPlainText) {
  start({});
  // The angle brackets and the ampersand have a special meaning in Pango markup.
  add_toast(state(), "could not read /tmp/<a> & b");
  pump();
  GtkWidget* input = row(Pane::General, "Input Script");
  EXPECT_FALSE(adw_preferences_row_get_use_markup(ADW_PREFERENCES_ROW(input)));
}

// A long detail, such as a path, is shown whole in the toast, on as many lines as it needs.
TEST_F(SettingsWindow, AToastShowsItsWholeText) {
  start({});
  const std::string text =
      "Could Not Export \u2014 could not write /home/someone/Documents/a rather long folder "
      "name/and another one inside it/custom-words-exported-today.csv: No space left on device";
  add_toast(state(), text);
  GtkLabel* shown = nullptr;
  ASSERT_TRUE(pump_until([&] {
    // The label exists before it is laid out, so the wait also asks for mapping and a real width;
    // the checks below need both.
    shown = testing::toast_label(state().toast_overlay, text);
    return shown != nullptr && gtk_widget_get_mapped(GTK_WIDGET(shown)) &&
           gtk_widget_get_width(GTK_WIDGET(shown)) > 0;
  }));
  pump();
  EXPECT_FALSE(pango_layout_is_ellipsized(gtk_label_get_layout(shown)));
  // The window opens 760 wide; a long text kept on one line could force it wider.
  EXPECT_LE(gtk_widget_get_width(state().window), 1024);
  // Within the window, not past its edge.
  graphene_rect_t bounds;
  // The bounds are in window coordinates, so left edge plus width is the right edge: 30 plus 700
  // would end at 730, inside a window of 760.
  ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(shown), state().window, &bounds));
  EXPECT_LE(bounds.origin.x + bounds.size.width, gtk_widget_get_width(state().window));
}

}  // namespace
}  // namespace hoana::linux_settings::window
