#include "linux/settings/window.h"

#include <string>

#include "desktop/core/settings/presentation.h"
#include "desktop/core/settings/setting_keys.h"
#include "desktop/core/strings/string_resolver.h"
#include "linux/settings/pages/pages.h"
#include "linux/settings/shortcut_recorder.h"
#include "linux/settings/signals.h"

namespace hoana::linux_settings::window {
namespace {

namespace keys = desktop_core::settings::document;

constexpr int kSidebarWidth = 215;

SettingsEdit store_pane(Pane pane) {
  return [name = std::string(pane_name(pane))](SettingsDocument& document) {
    document.set_raw(keys::kSelectedSettingsPane.name, name);
  };
}

std::string pane_title_text(DisplayLanguage language, Pane pane) {
  return desktop_core::settings::presentation::pane_title(language, static_cast<std::size_t>(pane));
}

void on_sidebar_row_selected(GtkListBox*, GtkListBoxRow* row, gpointer data) {
  auto state = static_cast<std::weak_ptr<WindowState>*>(data)->lock();
  if (!state || row == nullptr || state->suppress_row_selected) return;
  const std::optional<Pane> picked = pane_of_sidebar_row(gtk_list_box_row_get_index(row));
  if (!picked) return;
  const Pane pane = *picked;
  // GTK selects the shown pane's row again when the sidebar takes the focus, as after a
  // rebuild; that is no choice of the user's.
  if (pane == state->current_pane) return;
  select_pane(*state, pane);
  page_shown(*state);
  // The user picked it, so it is stored without comparing; no store means nothing is written.
  if (is_stored_pane(pane)) save_setting(state, store_pane(pane));
}

// Tab leaves the sidebar for the shown page instead of walking its rows, which picks panes on
// the way; the arrow keys pick the pane.
gboolean on_sidebar_key(GtkEventControllerKey*, guint keyval, guint, GdkModifierType modifiers,
                        gpointer data) {
  constexpr auto kHeld = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK;
  if (keyval != GDK_KEY_Tab || (modifiers & kHeld) != 0) return FALSE;
  auto state = static_cast<std::weak_ptr<WindowState>*>(data)->lock();
  if (!state) return FALSE;
  GtkWidget* page = gtk_stack_get_visible_child(GTK_STACK(state->stack));
  return page != nullptr && gtk_widget_child_focus(page, GTK_DIR_TAB_FORWARD);
}

GtkWidget* header_with_title(GtkWidget* title, bool start_buttons) {
  GtkWidget* header = adw_header_bar_new();
  adw_header_bar_set_title_widget(ADW_HEADER_BAR(header), title);
  if (start_buttons) {
    adw_header_bar_set_show_end_title_buttons(ADW_HEADER_BAR(header), FALSE);
  } else {
    adw_header_bar_set_show_start_title_buttons(ADW_HEADER_BAR(header), FALSE);
  }
  return header;
}

struct ClosingWindow {
  std::weak_ptr<WindowSlots> slots;
  std::weak_ptr<WindowState> state;
};

gboolean on_close_request(GtkWindow*, gpointer data) {
  const auto* closing = static_cast<ClosingWindow*>(data);
  auto slots = closing->slots.lock();
  if (slots && slots->main && slots->main == closing->state.lock()) slots->main.reset();
  return FALSE;
}

void start_poll(const std::shared_ptr<WindowState>& state) {
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 1000,
      [](gpointer data) -> gboolean {
        auto live = static_cast<std::weak_ptr<WindowState>*>(data)->lock();
        if (!live) return G_SOURCE_REMOVE;
        poll_settings_once(live);
        return G_SOURCE_CONTINUE;
      },
      new std::weak_ptr<WindowState>(state),
      [](gpointer data) { delete static_cast<std::weak_ptr<WindowState>*>(data); });
}

std::shared_ptr<WindowState> create_window(const std::shared_ptr<WindowSlots>& slots,
                                           GtkApplication* application) {
  gtk_window_set_default_icon_name("sowlan");
  install_style();
  auto state = std::make_shared<WindowState>();
  state->self = state;
  state->settings = WindowSettings::open();
  state->user_data_problem = open_user_data(state->settings);
  const DisplayLanguage language = display_language(*state);
  state->built_language = language;

  state->window = adw_application_window_new(application);
  gtk_window_set_default_size(GTK_WINDOW(state->window), 760, 560);

  // Sidebar column: the product name above the pane list.
  GtkWidget* sidebar_column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_size_request(sidebar_column, kSidebarWidth, -1);
  gtk_widget_set_hexpand(sidebar_column, FALSE);
  GtkWidget* product = adw_window_title_new(
      std::string(desktop_core::strings::resolve_text(
                      language, desktop_core::strings::StringKey::i18n_home_appHeaderTitle))
          .c_str(),
      nullptr);
  gtk_box_append(GTK_BOX(sidebar_column), header_with_title(product, true));
  state->sidebar = gtk_list_box_new();
  gtk_widget_add_css_class(state->sidebar, "navigation-sidebar");
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(state->sidebar), GTK_SELECTION_SINGLE);
  GtkWidget* scroller = gtk_scrolled_window_new();
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_widget_set_vexpand(scroller, TRUE);
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), state->sidebar);
  gtk_box_append(GTK_BOX(sidebar_column), scroller);

  // Content column: the pane title above the banner and the pages.
  GtkWidget* content_column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_hexpand(content_column, TRUE);
  state->content_title = adw_window_title_new("", nullptr);
  gtk_box_append(GTK_BOX(content_column), header_with_title(state->content_title, false));
  state->toast_overlay = adw_toast_overlay_new();
  gtk_widget_set_vexpand(state->toast_overlay, TRUE);
  GtkWidget* body = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_append(GTK_BOX(body), state->banner.widget());
  state->stack = gtk_stack_new();
  gtk_stack_set_transition_type(GTK_STACK(state->stack), GTK_STACK_TRANSITION_TYPE_CROSSFADE);
  gtk_widget_set_hexpand(state->stack, TRUE);
  gtk_widget_set_vexpand(state->stack, TRUE);
  gtk_box_append(GTK_BOX(body), state->stack);
  adw_toast_overlay_set_child(ADW_TOAST_OVERLAY(state->toast_overlay), body);
  gtk_box_append(GTK_BOX(content_column), state->toast_overlay);

  GtkWidget* columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_box_append(GTK_BOX(columns), sidebar_column);
  gtk_box_append(GTK_BOX(columns), gtk_separator_new(GTK_ORIENTATION_VERTICAL));
  gtk_box_append(GTK_BOX(columns), content_column);
  adw_application_window_set_content(ADW_APPLICATION_WINDOW(state->window), columns);

  build_sidebar(state);
  show_banner(*state);

  g_signal_connect_data(
      state->sidebar, "row-selected", G_CALLBACK(on_sidebar_row_selected),
      new std::weak_ptr<WindowState>(state),
      [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<WindowState>*>(data); },
      GConnectFlags{});
  // A closed window is destroyed; a later start must build a new one, not present this one.
  g_signal_connect_data(
      state->window, "close-request", G_CALLBACK(on_close_request), new ClosingWindow{slots, state},
      [](gpointer data, GClosure*) { delete static_cast<ClosingWindow*>(data); }, GConnectFlags{});
  GtkEventController* sidebar_keys = gtk_event_controller_key_new();
  g_signal_connect_data(
      sidebar_keys, "key-pressed", G_CALLBACK(on_sidebar_key),
      new std::weak_ptr<WindowState>(state),
      [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<WindowState>*>(data); },
      GConnectFlags{});
  gtk_widget_add_controller(state->sidebar, sidebar_keys);
  install_recorder_handlers(state);
  // Back from typing in another window, the shown list may be out of date.
  signals::on_notify(state->window, "notify::is-active", [weak = std::weak_ptr(state)] {
    auto live = weak.lock();
    if (live && gtk_window_is_active(GTK_WINDOW(live->window))) page_shown(*live);
  });
  start_poll(state);
  return state;
}

}  // namespace

DisplayLanguage display_language(const WindowState& state) {
  return state.settings.display_language();
}

Pane select_pane(WindowState& state, Pane pane) {
  const Pane shown = shown_pane(pane);
  if (shown != state.current_pane) cancel_recording(state);
  state.current_pane = shown;
  gtk_stack_set_visible_child_name(GTK_STACK(state.stack), std::string(pane_name(shown)).c_str());

  state.suppress_row_selected = true;
  const std::optional<int> index = sidebar_row(shown);
  GtkListBoxRow* row =
      index ? gtk_list_box_get_row_at_index(GTK_LIST_BOX(state.sidebar), *index) : nullptr;
  gtk_list_box_select_row(GTK_LIST_BOX(state.sidebar), row);
  state.suppress_row_selected = false;

  const std::string title = pane_title_text(display_language(state), shown);
  adw_window_title_set_title(ADW_WINDOW_TITLE(state.content_title), title.c_str());
  gtk_window_set_title(GTK_WINDOW(state.window), title.c_str());
  return shown;
}

void page_shown(WindowState& state) {
  for (std::size_t i = 0; i < kBuiltPanes.size() && i < state.page_refreshers.size(); ++i) {
    if (kBuiltPanes[i] == state.current_pane && state.page_refreshers[i].shown) {
      state.page_refreshers[i].shown();
    }
  }
}

void build_sidebar(const std::shared_ptr<WindowState>& state) {
  // A rebuild may run inside a handler of a row it removes (a new display language chosen on
  // the General page or picked up on a row change); the old widgets live until idle time so
  // that the row can finish its signal.
  // The recorded button goes with the old pages.
  cancel_recording(*state);
  std::vector<GtkWidget*> old;
  state->suppress_row_selected = true;
  while (GtkWidget* child = gtk_widget_get_first_child(state->stack)) {
    old.push_back(GTK_WIDGET(g_object_ref(child)));
    gtk_stack_remove(GTK_STACK(state->stack), child);
  }
  while (GtkListBoxRow* row = gtk_list_box_get_row_at_index(GTK_LIST_BOX(state->sidebar), 0)) {
    old.push_back(GTK_WIDGET(g_object_ref(row)));
    gtk_list_box_remove(GTK_LIST_BOX(state->sidebar), GTK_WIDGET(row));
  }
  state->suppress_row_selected = false;
  if (!old.empty()) {
    signals::idle([old = std::move(old)] {
      for (GtkWidget* widget : old) g_object_unref(widget);
    });
  }

  const DisplayLanguage language = display_language(*state);
  const std::shared_ptr<const SettingsDocument> snapshot = state->settings.current;
  for (const Pane pane : kSidebarPanes) {
    GtkWidget* row = adw_action_row_new();
    adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row),
                                  pane_title_text(language, pane).c_str());
    adw_action_row_add_prefix(ADW_ACTION_ROW(row),
                              gtk_image_new_from_icon_name(std::string(pane_icon(pane)).c_str()));
    gtk_list_box_append(GTK_LIST_BOX(state->sidebar), row);
  }

  std::vector<PageRefreshers> pages;
  for (Pane pane : kBuiltPanes) {
    PageRefreshers page =
        pages::build_pages(pane, state, language, snapshot, !state->user_data_problem,
                           state->active_job);
    const std::string name(pane_name(pane));
    // Titled by its name, so that assistive tools can tell the pages apart.
    gtk_stack_add_titled(GTK_STACK(state->stack), page.page, name.c_str(), name.c_str());
    pages.push_back(std::move(page));
  }
  state->page_refreshers = std::move(pages);
  select_pane(*state, state->current_pane);
}

void present_main_window(const std::shared_ptr<WindowSlots>& slots, GtkApplication* application,
                         std::optional<Pane> pane) {
  const bool built = !slots->main;
  if (built) slots->main = create_window(slots, application);
  const std::shared_ptr<WindowState> state = slots->main;

  const PaneChoice choice = choose_pane(pane, *state->settings.current);
  // A start from the command line is a new request: whatever was being recorded is dropped.
  end_recording(*state);
  const Pane shown = select_pane(*state, choice.shown);
  if (choice.store) save_setting(state, store_pane(shown));

  // Mapping focuses the sidebar, which selects a row of its own choosing: ignore that, then
  // select the shown pane's row again.
  state->suppress_row_selected = true;
  gtk_window_present(GTK_WINDOW(state->window));
  state->suppress_row_selected = false;
  select_pane(*state, state->current_pane);
  // A new window's pages have just listed their stores.
  if (!built) page_shown(*state);
}

}  // namespace hoana::linux_settings::window
