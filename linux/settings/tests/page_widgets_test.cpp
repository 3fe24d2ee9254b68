/*
 * Builds the shared page widgets for real and checks their properties, texts and response to
 * activation. The fixture first makes sure that the test application exists, since GTK widgets
 * need an initialised display. Widgets that are never put in a window are owned by the test
 * through a sunk reference and released at its end. The destructive row needs a mapped window
 * instead, and a running main loop for its click to arrive.
 */
#include "linux/settings/pages/page_widgets.h"

#include <gtest/gtest.h>

#include "linux/settings/tests/gtk_session.h"

namespace hoana::linux_settings::pages {
namespace {

using testing::pump_until;

class SettingsWidgets : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no widget is built without an
  // application.
  void SetUp() override { ASSERT_NE(testing::test_application(), nullptr); }
};

TEST_F(SettingsWidgets, WorkingBoxStartsHiddenAndStill) {
  const WorkingBox working = working_box(DisplayLanguage::English);
  // A new widget carries a floating reference. Sinking it makes the test the owner, so the unref
  // at the end releases the box and its children.
  g_object_ref_sink(working.box);
  EXPECT_FALSE(gtk_widget_get_visible(working.box));
  EXPECT_FALSE(gtk_spinner_get_spinning(GTK_SPINNER(working.spinner)));
  // The label is reached as the spinner's next sibling, so it must directly follow the spinner in
  // the box.
  GtkWidget* label = gtk_widget_get_next_sibling(working.spinner);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "Working…");
  g_object_unref(working.box);
}

TEST_F(SettingsWidgets, PagerLeavesTextsAndBoundsToThePage) {
  GtkWidget* box = g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
  PagerWidgets pager_widgets;
  pager(pager_widgets, GTK_BOX(box), DisplayLanguage::English);
  // The first child takes the spare width, which pushes the controls after it to the end of the
  // box.
  EXPECT_TRUE(gtk_widget_get_hexpand(gtk_widget_get_first_child(box)));
  EXPECT_EQ(gtk_widget_get_last_child(box), pager_widgets.next_button);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(pager_widgets.page_label)), "");
  EXPECT_TRUE(gtk_widget_get_sensitive(pager_widgets.previous_button));
  EXPECT_TRUE(gtk_widget_get_sensitive(pager_widgets.next_button));
  EXPECT_STREQ(gtk_widget_get_tooltip_text(pager_widgets.previous_button), "Previous Page");
  EXPECT_STREQ(gtk_widget_get_tooltip_text(pager_widgets.next_button), "Next Page");
  g_object_unref(box);
}

TEST_F(SettingsWidgets, ActivatingADestructiveRowClicksItsButton) {
  // A button clicks after it has been shown pressed, which needs it on screen.
  GtkWidget* window = gtk_window_new();
  GtkWidget* group = adw_preferences_group_new();
  gtk_window_set_child(GTK_WINDOW(window), group);
  gtk_window_present(GTK_WINDOW(window));
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(window); }));
  GtkWidget* button =
      destructive_button_row(ADW_PREFERENCES_GROUP(group), "Delete <all> & more", "Delete");
  EXPECT_TRUE(gtk_widget_has_css_class(button, "destructive-action"));
  int clicks = 0;
  g_signal_connect(button, "clicked",
                   G_CALLBACK(+[](GtkButton*, gpointer n) { ++*static_cast<int*>(n); }), &clicks);
  GtkWidget* row = gtk_widget_get_ancestor(button, ADW_TYPE_ACTION_ROW);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(adw_preferences_row_get_title(ADW_PREFERENCES_ROW(row)), "Delete <all> & more");
  // With markup on, the "<all>" and the bare "&" in the title would be parsed as Pango markup and
  // not shown as typed.
  EXPECT_FALSE(adw_preferences_row_get_use_markup(ADW_PREFERENCES_ROW(row)));
  adw_action_row_activate(ADW_ACTION_ROW(row));
  EXPECT_TRUE(pump_until([&] { return clicks == 1; }));
  // The handler writes to the local `clicks` through a raw pointer, so it is disconnected, found
  // by that pointer, before the variable goes out of scope.
  g_signal_handlers_disconnect_matched(button, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                       &clicks);
  gtk_window_destroy(GTK_WINDOW(window));
}

TEST_F(SettingsWidgets, HeadingAndLineRowsShareTheirColumns) {
  const std::vector<std::string> texts{"Word", "A rather long romanisation that must not widen",
                                       "Count", "Last used"};
  GtkWidget* heading = g_object_ref_sink(heading_row(texts, true));
  GtkWidget* line = g_object_ref_sink(heading_row(texts, false));
  for (GtkWidget* box : {heading, line}) {
    EXPECT_TRUE(gtk_box_get_homogeneous(GTK_BOX(box)));
    EXPECT_EQ(gtk_box_get_spacing(GTK_BOX(box)), 12);
  }
  GtkWidget* first_heading = gtk_widget_get_first_child(heading);
  GtkWidget* second_line = gtk_widget_get_next_sibling(gtk_widget_get_first_child(line));
  EXPECT_TRUE(gtk_widget_has_css_class(first_heading, "heading"));
  EXPECT_EQ(gtk_label_get_ellipsize(GTK_LABEL(second_line)), PANGO_ELLIPSIZE_NONE);
  EXPECT_TRUE(gtk_label_get_wrap(GTK_LABEL(second_line))) << "read whole, on more lines";
  // A long heading wraps like a long line, so it widens no column and the window.
  int heading_least = 0;
  int line_least = 0;
  // A size of -1 asks for the least width at any height. In a homogeneous box every column is as
  // wide as the widest, so a heading that could not wrap would need the long text's width four
  // times over and exceed the factor of 2 checked below.
  gtk_widget_measure(heading, GTK_ORIENTATION_HORIZONTAL, -1, &heading_least, nullptr, nullptr,
                     nullptr);
  gtk_widget_measure(line, GTK_ORIENTATION_HORIZONTAL, -1, &line_least, nullptr, nullptr, nullptr);
  // Bold is a little wider than plain, nowhere near the long text.
  EXPECT_LT(heading_least, 2 * line_least) << heading_least << " against " << line_least;
  EXPECT_EQ(gtk_widget_get_margin_bottom(heading), 6);
  EXPECT_EQ(gtk_widget_get_margin_top(line), 8);
  g_object_unref(heading);
  g_object_unref(line);
}

}  // namespace
}  // namespace hoana::linux_settings::pages
