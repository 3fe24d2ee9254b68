/*
 * Drives the real settings window for the custom dictionary tests and reads back what it shows.
 * SetUp enters the test's own directory, opens the user data once per process and empties it;
 * start then runs the command line, which fills slots_, and waits until the shown count equals the
 * stored one. The page lookups search the widget tree afresh on each call and need slots_->main,
 * so they work only after start. TearDown closes dialogs, then the window, and lets the main loop
 * run before it leaves the directory.
 */
#include "linux/settings/pages/custom_dictionary/tests/page_window.h"

#include <cstdlib>

#include "desktop/core/engine/user_data.h"
#include "linux/settings/application.h"
#include "linux/settings/tests/gtk_session.h"

namespace hoana::linux_settings::pages::custom_dictionary::testing {
namespace {

namespace user_data = desktop_core::engine::user_data;
using linux_settings::testing::pump;
using linux_settings::testing::pump_until;

// XDG_DATA_HOME of every test; the stores stay open there until the program ends.
const std::filesystem::path& data_home() {
  // Built on the first call and deliberately not deleted, so the path stays valid even while other
  // statics are destroyed at exit.
  static const std::filesystem::path* path = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sowlan-custom-page-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the string itself, so pattern holds the real
    // directory name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return new std::filesystem::path(pattern);
  }();
  return *path;
}

std::vector<std::string> label_texts(GtkWidget* root) {
  std::vector<std::string> texts;
  // Returning false for every widget makes find_widget visit the whole tree; the texts come out in
  // tree order.
  find_widget(root, [&](GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) texts.emplace_back(gtk_label_get_text(GTK_LABEL(widget)));
    return false;
  });
  return texts;
}

}  // namespace

// Depth first, a parent before its children and siblings in order, stopping at the first match.
// root must not be null, as it goes straight to match.
GtkWidget* find_widget(GtkWidget* root, const std::function<bool(GtkWidget*)>& match) {
  if (match(root)) return root;
  for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = find_widget(child, match)) return found;
  }
  return nullptr;
}

void PageWindow::SetUp() {
  ASSERT_NE(linux_settings::testing::test_application(), nullptr);
  ::setenv("XDG_DATA_HOME", data_home().c_str(), 1);
  // The choosers start in the working directory: nothing a test saves lands in the tree.
  working_directory_ = std::filesystem::current_path();
  std::filesystem::current_path(home_.path());
  // The static runs the open call in the first SetUp only. Later tests reuse its result, so one
  // failure makes each of them stop at the assertion below.
  static const bool opened =
      user_data::open(data_home() / "sowlan", desktop_core::DesktopPlatform::Linux);
  ASSERT_TRUE(opened);
  // Emptying before the test, not after it, also clears what a test that broke off left behind.
  ASSERT_TRUE(user_data::delete_all_custom_entries());
}

void PageWindow::TearDown() {
  // A destroyed window leaves the list of toplevels, so shown_dialog gives the next one until it
  // returns null and the loop ends.
  for (GType type : {ADW_TYPE_MESSAGE_DIALOG, GTK_TYPE_FILE_CHOOSER_DIALOG}) {
    while (GtkWidget* dialog = shown_dialog(type)) gtk_window_destroy(GTK_WINDOW(dialog));
  }
  // main is still null when start was not called or failed.
  if (slots_->main) gtk_window_destroy(GTK_WINDOW(slots_->main->window));
  slots_->main.reset();
  // Jobs still running finish into a page that is gone.
  pump_until([] { return false; }, std::chrono::milliseconds(50));
  pump();
  // Changed back only after the loop has run, so work that finishes above still has the test's
  // directory as its working directory.
  std::filesystem::current_path(working_directory_);
}

// A failed ASSERT leaves only this method; the calling test goes on with its next line.
void PageWindow::start() {
  std::string message;
  ASSERT_EQ(run_command_line(linux_settings::testing::test_application(),
                             {"sowlan-settings", "--pane", "customDictionary"}, slots_, message),
            0)
      << message;
  ASSERT_TRUE(slots_->main);
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(slots_->main->window); }));
  ASSERT_NE(list(), nullptr) << "the page was built without its list";
  // The count is read directly from the store, so the wait below ends when the page's own first
  // list has arrived; an empty store waits for "0".
  const std::uint32_t stored = user_data::list_custom_entries("", 0, 0)->total;
  ASSERT_TRUE(pump_until([&] { return description() == std::to_string(stored); }));
  pump();
}

void PageWindow::seed(const std::vector<std::pair<std::string, std::string>>& words) {
  for (const auto& [roman, hanji] : words) {
    ASSERT_TRUE(user_data::save_custom_entry("", roman, hanji)) << roman;
  }
}

GtkWidget* PageWindow::page() const {
  // page_refreshers runs parallel to kBuiltPanes: the index of the pane in one is the index of its
  // page in the other.
  const auto& pages = slots_->main->page_refreshers;
  for (std::size_t i = 0; i < window::kBuiltPanes.size(); ++i) {
    if (window::kBuiltPanes[i] == window::Pane::CustomDictionary) return pages[i].page;
  }
  return nullptr;
}

GtkWidget* PageWindow::search() const {
  return find_widget(page(), [](GtkWidget* w) { return GTK_IS_SEARCH_ENTRY(w); });
}

GtkWidget* PageWindow::list() const {
  // The page's own list selects; the groups' row lists do not.
  return find_widget(page(), [](GtkWidget* w) {
    return GTK_IS_LIST_BOX(w) &&
           gtk_list_box_get_selection_mode(GTK_LIST_BOX(w)) == GTK_SELECTION_SINGLE;
  });
}

GtkWidget* PageWindow::button(std::string_view tooltip) const {
  return find_widget(page(), [&](GtkWidget* w) {
    // Widgets without a tooltip give null, which has to be ruled out before the comparison.
    const char* text = gtk_widget_get_tooltip_text(w);
    return GTK_IS_BUTTON(w) && text != nullptr && tooltip == text;
  });
}

GtkWidget* PageWindow::row(std::string_view title) const {
  return linux_settings::testing::find_row(page(), title);
}

GtkWidget* PageWindow::delete_all() const {
  // The search starts at the row, so a destructive button elsewhere on the page is not picked up.
  // The row has to exist.
  return find_widget(row("Delete All Custom Words"), [](GtkWidget* w) {
    return GTK_IS_BUTTON(w) && gtk_widget_has_css_class(w, "destructive-action");
  });
}

std::string PageWindow::description() const {
  GtkWidget* group = find_widget(page(), [](GtkWidget* w) {
    const char* title = ADW_IS_PREFERENCES_GROUP(w)
                            ? adw_preferences_group_get_title(ADW_PREFERENCES_GROUP(w))
                            : nullptr;
    return title != nullptr && std::string_view(title) == "Entries";
  });
  // The group titled "Entries" has to be on the page; a group with no description reads as "".
  const char* text = adw_preferences_group_get_description(ADW_PREFERENCES_GROUP(group));
  return text == nullptr ? "" : text;
}

std::string PageWindow::page_label() const {
  // Relies on the page's layout: the label must directly follow the Previous button, and a widget
  // put between them breaks this.
  return gtk_label_get_text(GTK_LABEL(gtk_widget_get_next_sibling(button("Previous Page"))));
}

std::string PageWindow::status() const {
  GtkWidget* label = find_widget(list(), [](GtkWidget* w) {
    return GTK_IS_LABEL(w) && gtk_widget_has_css_class(w, "dim-label");
  });
  if (label == nullptr || !gtk_widget_get_visible(label)) return "";
  return gtk_label_get_text(GTK_LABEL(label));
}

std::vector<std::string> PageWindow::rows() const {
  std::vector<std::string> texts;
  for (int i = 0;; ++i) {
    GtkListBoxRow* row = gtk_list_box_get_row_at_index(GTK_LIST_BOX(list()), i);
    // GTK returns null for an index past the last row, which ends the loop.
    if (row == nullptr) break;
    const auto labels = label_texts(GTK_WIDGET(row));
    std::string line;
    // The bar goes only between texts: the labels ka and 字0 give "ka|字0".
    for (const auto& text : labels) line += (line.empty() ? "" : "|") + text;
    texts.push_back(line);
  }
  return texts;
}

bool PageWindow::working() const {
  GtkWidget* label = find_widget(page(), [](GtkWidget* w) {
    return GTK_IS_LABEL(w) && std::string_view(gtk_label_get_text(GTK_LABEL(w))) == "Working…";
  });
  // gtk_widget_is_visible also asks the parents, so the label counts as hidden when a box around
  // it is; status looks at the label's own flag alone.
  return label != nullptr && gtk_widget_is_visible(label);
}

std::string PageWindow::toast() const {
  const auto texts = linux_settings::testing::toast_texts(slots_->main->toast_overlay);
  return texts.empty() ? "" : texts.front();
}

void PageWindow::dismiss_toast() const {
  GtkWidget* overlay = slots_->main->toast_overlay;
  GtkWidget* close = find_widget(overlay, [](GtkWidget* w) {
    // libadwaita keeps the toast widget's type private, so it is looked up by its registered name.
    GtkWidget* toast = gtk_widget_get_ancestor(w, g_type_from_name("AdwToastWidget"));
    return toast != nullptr && GTK_IS_BUTTON(w);
  });
  if (close != nullptr) gtk_widget_activate(close);
  // The result is not reported: after two seconds this returns even if a toast is still shown.
  pump_until([&] { return toast().empty(); }, std::chrono::milliseconds(2000));
}

bool PageWindow::wait_for_rows(std::size_t expected) const {
  const bool shown = pump_until([&] { return rows().size() == expected; });
  pump();
  return shown;
}

bool PageWindow::wait_for_toast(std::string_view text) const {
  return pump_until([&] { return toast() == text; }, std::chrono::milliseconds(5000));
}

GtkWidget* PageWindow::shown_dialog(GType type) const {
  GListModel* toplevels = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    auto* window = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
    // g_list_model_get_item hands out a reference, dropped here because GTK holds its own for an
    // open toplevel. The returned pointer is borrowed and valid until the window is destroyed.
    g_object_unref(window);
    if (G_TYPE_CHECK_INSTANCE_TYPE(window, type) && gtk_widget_get_visible(window)) return window;
  }
  return nullptr;
}

void PageWindow::type_into(GtkWidget* editable, std::string_view text) {
  // Replaces the whole text instead of adding to it. The copy into a string supplies the
  // terminating null that a string_view does not promise.
  gtk_editable_set_text(GTK_EDITABLE(editable), std::string(text).c_str());
  pump();
}

}  // namespace hoana::linux_settings::pages::custom_dictionary::testing
