// The word dialog and deletion in the real window.
#include <gtest/gtest.h>

#include "desktop/core/engine/user_data.h"
#include "linux/settings/pages/custom_dictionary/tests/held_engine.h"
#include "linux/settings/pages/custom_dictionary/tests/page_window.h"
#include "linux/settings/tests/gtk_session.h"

namespace hoana::linux_settings::pages::custom_dictionary::testing {
namespace {

using linux_settings::testing::pump;
using linux_settings::testing::pump_until;
using namespace std::chrono_literals;
using Request = hoana::engine::UserDataRequest;

// Looks the dialog up again on each call, so no pointer outlives a closed dialog. heading,
// save_enabled, field and respond need a dialog on screen; wait_for_dialog comes first after a
// click that opens one.
class CustomWordDialogWindow : public PageWindow {
 protected:
  // The cast macro lets null through, so the result is null when no dialog is shown and can be
  // compared with nullptr.
  AdwMessageDialog* dialog() const {
    return ADW_MESSAGE_DIALOG(shown_dialog(ADW_TYPE_MESSAGE_DIALOG));
  }
  bool wait_for_dialog() const {
    return pump_until([&] { return shown_dialog(ADW_TYPE_MESSAGE_DIALOG) != nullptr; });
  }
  GtkWidget* field(std::string_view title) const {
    return linux_settings::testing::find_row(GTK_WIDGET(dialog()), title);
  }
  std::string heading() const { return adw_message_dialog_get_heading(dialog()); }
  // "save" is the response's id, which does not change with the language, whereas respond looks
  // for the text on the button.
  bool save_enabled() const { return adw_message_dialog_get_response_enabled(dialog(), "save"); }
  // Clicks the dialog's button, as the user does; the dialog closes.
  void respond(std::string_view label) {
    GtkWidget* shown = GTK_WIDGET(dialog());
    GtkWidget* button = find_widget(shown, [&](GtkWidget* w) {
      // A button without a text label gives null and is passed over.
      const char* text = GTK_IS_BUTTON(w) ? gtk_button_get_label(GTK_BUTTON(w)) : nullptr;
      return text != nullptr && label == text;
    });
    ASSERT_NE(button, nullptr) << label;
    g_signal_emit_by_name(button, "clicked");
    ASSERT_TRUE(pump_until([&] { return shown_dialog(ADW_TYPE_MESSAGE_DIALOG) == nullptr; }));
  }
  void select(int index) {
    // The index counts rows on the page shown now, not stored words.
    gtk_list_box_select_row(GTK_LIST_BOX(list()),
                            gtk_list_box_get_row_at_index(GTK_LIST_BOX(list()), index));
    pump();
  }
};

TEST_F(CustomWordDialogWindow, AddsEditsAndDeletesAWord) {
  start();
  click(button("Add Word"));
  ASSERT_TRUE(wait_for_dialog());
  EXPECT_EQ(heading(), "Add Word");
  EXPECT_FALSE(save_enabled());
  type_into(field("Romanization"), "   ");
  EXPECT_FALSE(save_enabled()) << "spaces are no romanisation";
  type_into(field("Romanization"), " tâi-gí ");
  EXPECT_TRUE(save_enabled());
  type_into(field("Hanji"), "台語 ");
  respond("Save");
  ASSERT_TRUE(wait_for_rows(1));
  EXPECT_EQ(rows(), std::vector<std::string>{"tâi-gí|台語"}) << "stored without the spaces";
  EXPECT_EQ(description(), "1");

  // Editing keeps the id: the word is replaced, not added.
  select(0);
  click(button("Edit Word"));
  ASSERT_TRUE(wait_for_dialog());
  EXPECT_EQ(heading(), "Edit Word");
  EXPECT_EQ(std::string(gtk_editable_get_text(GTK_EDITABLE(field("Hanji")))), "台語");
  // The text holds markup characters, quotes and a comma; the row must show it literally, so a
  // label that read it as markup would fail the comparison below.
  type_into(field("Hanji"), "<臺語> & \"話\", 1");
  respond("Save");
  // The list has one row both before and after the edit, so wait_for_rows(1) would return on the
  // old row; waiting for the new text proves the reload.
  ASSERT_TRUE(
      pump_until([&] { return rows() == std::vector<std::string>{"tâi-gí|<臺語> & \"話\", 1"}; }));
  EXPECT_EQ(description(), "1");
  EXPECT_TRUE(gtk_widget_get_sensitive(button("Delete"))) << "the selection outlived the reload";

  // Cancel stores nothing.
  click(button("Add Word"));
  ASSERT_TRUE(wait_for_dialog());
  type_into(field("Romanization"), "ka");
  respond("Cancel");
  // Runs the loop for 100 ms so that a save started by mistake would have time to show up in the
  // count.
  pump_until([] { return false; }, 100ms);
  EXPECT_EQ(description(), "1");

  click(button("Delete"));
  ASSERT_TRUE(wait_for_rows(0));
  EXPECT_EQ(description(), "0");
  EXPECT_EQ(status(), "Tap + to add a custom word");
  EXPECT_FALSE(gtk_widget_get_sensitive(button("Delete")));
  click(button("Delete"));  // nothing selected: nothing happens
  EXPECT_EQ(toast(), "");
}

TEST_F(CustomWordDialogWindow, EnterInAFieldSavesOnceSaveIsAllowed) {
  start();
  click(button("Add Word"));
  ASSERT_TRUE(wait_for_dialog());
  // The focus sits on the text widget inside the entry row, not on the row itself, hence the
  // ancestor check.
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog()));
  ASSERT_NE(focus, nullptr) << "the dialog starts with the focus in a field";
  EXPECT_TRUE(gtk_widget_is_ancestor(focus, field("Romanization")));
  const auto press_enter = [&](std::string_view title) {
    GtkWidget* text = find_widget(field(title), [](GtkWidget* w) { return GTK_IS_TEXT(w); });
    ASSERT_NE(text, nullptr);
    // GtkText emits "activate" when Enter is pressed; the entry row passes it on to the dialog's
    // default response.
    g_signal_emit_by_name(text, "activate");
    pump();
  };
  // The romanisation is still empty, so Save is disabled and Enter must leave the dialog open.
  press_enter("Romanization");
  EXPECT_NE(dialog(), nullptr) << "nothing to save yet";
  type_into(field("Romanization"), "tâi-gí");
  type_into(field("Hanji"), "台語");
  press_enter("Hanji");
  ASSERT_TRUE(pump_until([&] { return dialog() == nullptr; }));
  ASSERT_TRUE(wait_for_rows(1));
  EXPECT_EQ(rows(), std::vector<std::string>{"tâi-gí|台語"});
}

TEST_F(CustomWordDialogWindow, ARefusedSaveSaysWhyAndStoresNothing) {
  start();
  click(button("Add Word"));
  ASSERT_TRUE(wait_for_dialog());
  // A hyphen is not white space, so the dialog allows Save and closes; the refusal comes later
  // from the store job and reaches the user as a toast.
  type_into(field("Romanization"), "-");
  respond("Save");
  ASSERT_TRUE(wait_for_toast(
      "Could Not Save to the Custom Dictionary — could not derive search keys for -"));
  EXPECT_EQ(description(), "0");
}

TEST_F(CustomWordDialogWindow, SaveWaitsWhileAnotherWriteJobRuns) {
  seed({{"ka", "家"}});
  start();
  HeldEngine engine;
  engine.hold(Request::kReset);
  // Another data page's job would do: delete all is this page's own.
  click(delete_all());
  // Once the engine holds the request, the job is certain to be running, and it stays so until
  // release.
  ASSERT_TRUE(pump_until([&] { return engine.waiting() == 1; }));

  // A row activation is refused while the job runs; Add and Edit still open the dialog.
  g_signal_emit_by_name(list(), "row-activated",
                        gtk_list_box_get_row_at_index(GTK_LIST_BOX(list()), 0));
  pump();
  EXPECT_EQ(dialog(), nullptr);
  select(0);
  // click emits the signal directly, so the handler is reached even if the long job has locked the
  // button by now.
  click(button("Edit Word"));
  ASSERT_TRUE(wait_for_dialog());
  EXPECT_EQ(heading(), "Edit Word");
  respond("Cancel");

  click(button("Add Word"));
  ASSERT_TRUE(wait_for_dialog());
  type_into(field("Romanization"), "tâi-gí");
  type_into(field("Hanji"), "台語");
  EXPECT_FALSE(save_enabled()) << "a save now would be dropped with the typed word";

  engine.release();
  // Nothing is typed after the release: the end of the job alone has to enable Save.
  ASSERT_TRUE(pump_until([&] { return save_enabled(); }));
  // The seeded word also filled exactly one row. Without waiting for the emptied list,
  // wait_for_rows(1) below could accept that old row before the new word is stored.
  ASSERT_TRUE(pump_until([&] { return description() == "0"; }));
  respond("Save");
  ASSERT_TRUE(wait_for_rows(1));
  EXPECT_EQ(rows(), std::vector<std::string>{"tâi-gí|台語"});
}

TEST_F(CustomWordDialogWindow, ActivatingARowEditsItsWord) {
  seed({{"ka", "家"}, {"ki", "枝"}});
  start();
  // Read from the list instead of being written out, so the test does not depend on the order in
  // which the words are listed.
  const std::string second = rows().at(1);
  // The row is activated without being selected, so the dialog has to take its word from the
  // activated row.
  g_signal_emit_by_name(list(), "row-activated",
                        gtk_list_box_get_row_at_index(GTK_LIST_BOX(list()), 1));
  ASSERT_TRUE(wait_for_dialog());
  EXPECT_EQ(heading(), "Edit Word");
  EXPECT_EQ(std::string(gtk_editable_get_text(GTK_EDITABLE(field("Romanization")))) + "|" +
                gtk_editable_get_text(GTK_EDITABLE(field("Hanji"))),
            second);
}

}  // namespace
}  // namespace hoana::linux_settings::pages::custom_dictionary::testing
