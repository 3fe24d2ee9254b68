/*
 * Runs the settings program inside the test process and checks what a user would see and what
 * lands in settings.json. A test starts it with command-line arguments, clicks by emitting button
 * signals and sends keys straight to the window's key handlers. The windows live in slots shared
 * by successive starts, so a second start acts on the windows the first one left open. The helpers
 * that start, click or press run the main loop before they return, so labels and files can be read
 * right after them.
 */
#include "linux/settings/shortcut_recorder.h"

#include <gtest/gtest.h>

#include "linux/settings/application.h"
#include "linux/settings/tests/gtk_session.h"
#include "linux/settings/tests/settings_home.h"
#include "linux/settings/tps_keyboard.h"

namespace hoana::linux_settings::window {
namespace {

using testing::find_row;
using testing::pump;
using testing::pump_until;
using testing::read_file;
using testing::SettingsHome;

// Walks the tree depth first and adds a button before its descendants, so the result follows child
// order. Callers pick buttons by position, which makes this order part of what the tests rely on.
void collect_buttons(GtkWidget* root, std::vector<GtkWidget*>& out) {
  if (GTK_IS_BUTTON(root)) out.push_back(root);
  for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    collect_buttons(child, out);
  }
}

// home_ is built with the fixture, before SetUp runs, so HOME already points into the temporary
// directory when the application is asked for.
class ShortcutRecorder : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(testing::test_application(), nullptr); }
  void TearDown() override {
    // The window goes first because its pointer is read through the slot, which is then emptied.
    // The final pump handles what the destruction queued while home_ still exists.
    if (slots_->main) gtk_window_destroy(GTK_WINDOW(slots_->main->window));
    slots_->main.reset();
    if (slots_->keyboard) gtk_window_destroy(GTK_WINDOW(slots_->keyboard->window));
    slots_->keyboard.reset();
    pump();
  }

  // Puts the program name in front, as in a real argument list, and returns the exit status. The
  // text output is dropped.
  int start(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "sowlan-settings");
    std::string text;
    const int status = run_command_line(testing::test_application(), arguments, slots_, text);
    pump();
    return status;
  }
  void open_shortcuts() {
    start({"--pane", "shortcuts"});
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(slots_->main->window); }));
    pump();
  }
  std::shared_ptr<WindowState> state() { return slots_->main; }
  // page_refreshers runs parallel to kBuiltPanes, so the position of Shortcuts in one is its
  // position in the other. Looked up on each call, because a language change can rebuild the
  // pages.
  GtkWidget* page() {
    for (std::size_t i = 0; i < kBuiltPanes.size(); ++i) {
      if (kBuiltPanes[i] == Pane::Shortcuts) return state()->page_refreshers[i].page;
    }
    return nullptr;
  }
  // The chord buttons (even) and clear buttons (odd) of a row.
  std::vector<GtkWidget*> buttons(std::string_view title) {
    std::vector<GtkWidget*> out;
    GtkWidget* row = find_row(page(), title);
    EXPECT_NE(row, nullptr) << title;
    // A missing row leaves the list empty with a failure recorded, and at() in the callers then
    // throws instead of reading past the end.
    if (row != nullptr) collect_buttons(row, out);
    return out;
  }
  // index counts the bindings of a row, not its buttons: index 1 is button 2, the second chord
  // button.
  std::string label(std::string_view title, std::size_t index = 0) {
    return gtk_button_get_label(GTK_BUTTON(buttons(title).at(2 * index)));
  }
  void click(std::string_view title, std::size_t index = 0) {
    GtkWidget* button = buttons(title).at(2 * index);
    // Emitting the signal does not move the focus as a real click would, so the focus is set by
    // hand.
    gtk_widget_grab_focus(button);
    g_signal_emit_by_name(button, "clicked");
    pump();
  }
  void clear(std::string_view title) {
    g_signal_emit_by_name(buttons(title).at(1), "clicked");
    pump();
  }
  // Returns whether the window consumed the key. False means that it is left to the widgets.
  bool press(guint keyval, guint keycode, guint mods = 0) {
    const bool consumed =
        on_key_pressed(state(), keyval, keycode, static_cast<GdkModifierType>(mods));
    pump();
    return consumed;
  }
  // A release is matched by keycode alone, so it must repeat the number given to press.
  void release(guint keycode) { on_key_released(state(), keycode); }
  nlohmann::json stored(std::string_view key) {
    const auto document = SettingsDocument::from_json(read_file(home_.settings_file()));
    // Null stands for an absent key or an unparsable file, while an empty string is a stored
    // value: a binding that was cleared. The tests depend on telling the two apart.
    const nlohmann::json* value = document ? document->raw(key) : nullptr;
    return value ? *value : nlohmann::json();
  }

  SettingsHome home_;
  std::shared_ptr<WindowSlots> slots_ = std::make_shared<WindowSlots>();
};

constexpr const char* kRomanization = "Switch Tâi-lô or Pe̍h-ōe-jī";

TEST_F(ShortcutRecorder, RecordsRefusesAndTakesChordsFromOtherBindings) {
  open_shortcuts();
  click(kRomanization);
  EXPECT_EQ(label(kRomanization), "Press a key…");
  // A modifier alone is consumed without ending the recording.
  EXPECT_TRUE(press(GDK_KEY_Control_L, 37));
  EXPECT_TRUE(press(GDK_KEY_r, 27, GDK_CONTROL_MASK));
  // A refused chord stores nothing and keeps recording, so the next chord is taken without another
  // click.
  EXPECT_EQ(label(kRomanization), "Already taken");
  EXPECT_TRUE(stored("globalShortcut.toggleRomanization").is_null());
  release(27);
  EXPECT_TRUE(press(GDK_KEY_r, 27, GDK_CONTROL_MASK | GDK_ALT_MASK));
  EXPECT_EQ(stored("globalShortcut.toggleRomanization"), "ca|0072");
  EXPECT_EQ(label(kRomanization), "Ctrl+Alt+R");
  // The held key's repeat is still consumed; after release the key goes to the widgets.
  EXPECT_TRUE(press(GDK_KEY_r, 27, GDK_CONTROL_MASK | GDK_ALT_MASK));
  release(27);
  release(37);
  EXPECT_FALSE(press(GDK_KEY_r, 27));

  EXPECT_EQ(label("Confirm Key", 0), "Enter");
  // Enter belongs to Confirm Key, yet here it is moved instead of refused. The old owner gets an
  // empty string, since removing its key would bring the default Enter back.
  click("Next Candidate");
  EXPECT_TRUE(press(GDK_KEY_Return, 36));
  release(36);
  EXPECT_EQ(label("Next Candidate"), "Enter");
  EXPECT_EQ(label("Confirm Key", 0), "None");
  EXPECT_EQ(stored("composingShortcut.confirmHighlighted"), "");

  // Button 1 is the clear button, which is usable only while its binding has a chord.
  EXPECT_TRUE(gtk_widget_get_sensitive(buttons("Next Candidate")[1]));
  clear("Next Candidate");
  EXPECT_EQ(stored("composingShortcut.nextCandidate"), "");
  EXPECT_EQ(label("Next Candidate"), "None");
  EXPECT_FALSE(gtk_widget_get_sensitive(buttons("Next Candidate")[1]));

  GtkWidget* reset = find_row(page(), "Reset to Defaults");
  ASSERT_NE(reset, nullptr);
  std::vector<GtkWidget*> reset_button;
  collect_buttons(reset, reset_button);
  g_signal_emit_by_name(reset_button.at(0), "clicked");
  pump();
  // Reset removes the keys instead of storing the defaults, so the file has no entry and Confirm
  // Key shows Enter again.
  EXPECT_TRUE(stored("composingShortcut.nextCandidate").is_null());
  EXPECT_TRUE(stored("globalShortcut.toggleRomanization").is_null());
  EXPECT_EQ(label("Confirm Key", 0), "Enter");
}

TEST_F(ShortcutRecorder, RecordingStopsOrMoves) {
  open_shortcuts();
  click(kRomanization);
  // Escape is consumed as the way out and is not recorded as a chord.
  EXPECT_TRUE(press(GDK_KEY_Escape, 9));
  release(9);
  EXPECT_FALSE(state()->recorder.recording_target);
  EXPECT_NE(label(kRomanization), "Press a key…");

  click(kRomanization);
  click(kRomanization);  // a second click stops it
  EXPECT_FALSE(state()->recorder.recording_target);

  click(kRomanization);
  click("Confirm Key", 1);  // moved to another binding
  EXPECT_EQ(label("Confirm Key", 1), "Press a key…");
  EXPECT_NE(label(kRomanization), "Press a key…");
  // Button 2 is the chord button of the second binding, and the CSS class marks the one that is
  // recording.
  EXPECT_TRUE(gtk_widget_has_css_class(buttons("Confirm Key")[2], "suggested-action"));

  select_pane(*state(), Pane::General);  // a pane switch ends it
  EXPECT_FALSE(state()->recorder.recording_target);
  select_pane(*state(), Pane::Shortcuts);

  click("Next Candidate");
  // Saving an unrelated setting also ends the recording, so the plain key that follows is not
  // consumed.
  save_setting(state(), [](SettingsDocument& d) { d.set_raw("autoSpaceEnabled", true); });
  EXPECT_FALSE(state()->recorder.recording_target);
  EXPECT_FALSE(press(GDK_KEY_a, 38));
}

// A later start of the program ends a recording and shows the binding again, whether it shows
// the same pane, another one, or rebuilds the pages in a new display language.
TEST_F(ShortcutRecorder, AStartFromTheCommandLineEndsTheRecording) {
  open_shortcuts();
  // Read before recording, so the later comparisons do not depend on what the default chord is.
  const std::string bound = label(kRomanization);
  ASSERT_NE(bound, "Press a key…");

  click(kRomanization);
  ASSERT_EQ(label(kRomanization), "Press a key…");
  start({"--pane", "shortcuts"});
  EXPECT_FALSE(state()->recorder.recording_target);
  EXPECT_EQ(label(kRomanization), bound);

  click(kRomanization);
  start({"--pane", "about"});
  EXPECT_FALSE(state()->recorder.recording_target);
  start({});
  EXPECT_EQ(label(kRomanization), bound);
  EXPECT_FALSE(gtk_widget_has_css_class(buttons(kRomanization)[0], "suggested-action"));

  click(kRomanization);
  home_.write_settings(R"({"revision": 9, "values": {"displayLanguage": "ja",
                         "selectedSettingsPane": "shortcuts"}})");
  poll_settings_once(state());
  EXPECT_FALSE(state()->recorder.recording_target);
  // The rebuild replaces the buttons, so a pointer kept to the old one would dangle.
  EXPECT_EQ(state()->recording_button, nullptr);
}

TEST_F(ShortcutRecorder, OutputSubtitleFollowsTheToneScheme) {
  home_.write_settings(R"({"revision": 1, "values": {"toneInputScheme": "telex"}})");
  open_shortcuts();
  GtkWidget* row = find_row(page(), "Output the Other Script (Hanji / Romanization)");
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(adw_action_row_get_subtitle(ADW_ACTION_ROW(row)), "Shift+123456789");
  // This document no longer names a tone scheme, so the empty subtitle comes from the input mode.
  // The same row pointer is read again, as the poll updates the row in place.
  home_.write_settings(R"({"revision": 2, "values": {"inputMode": "tps"}})");
  poll_settings_once(state());
  EXPECT_STREQ(adw_action_row_get_subtitle(ADW_ACTION_ROW(row)), "");
}

// Gives the keyboard tests their own suite name with the same fixture.
class TpsKeyboardWindow : public ShortcutRecorder {};

TEST_F(TpsKeyboardWindow, TogglesAndFollowsTheMode) {
  EXPECT_EQ(start({"--tps-keyboard"}), 0);  // no file: Tâi-lô
  EXPECT_FALSE(slots_->keyboard);
  home_.write_settings(R"({"revision": 1, "values": {"inputMode": "tps"}})");
  EXPECT_EQ(start({"--tps-keyboard"}), 0);
  ASSERT_TRUE(slots_->keyboard);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(slots_->keyboard->window)), "Phonetic Symbols");
  EXPECT_EQ(start({"--tps-keyboard"}), 0);
  EXPECT_FALSE(slots_->keyboard);

  start({"--tps-keyboard"});
  ASSERT_TRUE(slots_->keyboard);
  // A weak pointer does not keep the keyboard alive, so its expiry at the end proves that no owner
  // is left.
  const std::weak_ptr<tps_keyboard::KeyboardWindow> weak = slots_->keyboard;
  home_.write_settings("not json");
  EXPECT_TRUE(tps_keyboard::poll_input_mode(weak));  // the last good document holds
  home_.write_settings(R"({"revision": 2, "values": {"inputMode": "poj"}})");
  EXPECT_FALSE(tps_keyboard::poll_input_mode(weak));
  pump();
  EXPECT_FALSE(slots_->keyboard);
  EXPECT_TRUE(weak.expired());
}

TEST_F(TpsKeyboardWindow, AClosedMainWindowIsBuiltAgainBesideTheKeyboard) {
  home_.write_settings(R"({"revision": 1, "values": {"inputMode": "tps"}})");
  start({"--tps-keyboard"});
  ASSERT_TRUE(slots_->keyboard);
  open_shortcuts();
  gpointer first = slots_->main->window;
  // GObject sets first to null when the window is destroyed, which tells a destroyed window from a
  // hidden one.
  g_object_add_weak_pointer(G_OBJECT(first), &first);
  gtk_window_close(GTK_WINDOW(first));
  pump();
  EXPECT_FALSE(slots_->main);
  EXPECT_EQ(first, nullptr);  // destroyed, not kept for presenting
  ASSERT_TRUE(slots_->keyboard);
  open_shortcuts();
  ASSERT_TRUE(slots_->main);
  EXPECT_TRUE(gtk_widget_get_mapped(slots_->main->window));
}

}  // namespace
}  // namespace hoana::linux_settings::window
