// How the main window follows the settings file: its own writes, the poll that notices other
// processes' changes, and the banner that reports what went wrong.
#include <string>

#include "linux/settings/banner_text.h"
#include "linux/settings/settings_transaction.h"
#include "linux/settings/window.h"

namespace hoana::linux_settings::window {
namespace {

struct LinkLaunch {
  std::weak_ptr<WindowState> state;
  std::string address;
};

void on_link_launched(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<LinkLaunch> launch(static_cast<LinkLaunch*>(data));
  GError* error = nullptr;
  if (gtk_show_uri_full_finish(GTK_WINDOW(source), result, &error)) return;
  g_clear_error(&error);
  if (auto state = launch->state.lock()) {
    // Stays until the next refresh shows the problems again or hides the banner.
    state->banner.show(link_failure_text(display_language(*state), launch->address));
  }
}

}  // namespace

void show_banner(WindowState& state) {
  const auto text =
      problem_banner_text(display_language(state), state.settings.problem, state.user_data_problem);
  if (text) {
    state.banner.show(*text);
  } else {
    state.banner.hide();
  }
}

void refresh_rows(WindowState& state) {
  const std::shared_ptr<const SettingsDocument> snapshot = state.settings.current;
  for (PageRefreshers& page : state.page_refreshers) {
    *page.updating = true;
    for (const Refresher& refresher : page.refreshers) refresher(*snapshot);
    *page.updating = false;
  }
  show_banner(state);
}

void apply_settings_change(const std::shared_ptr<WindowState>& state) {
  const DisplayLanguage language = display_language(*state);
  if (language != state->built_language) {
    state->built_language = language;
    build_sidebar(state);
  }
  refresh_rows(*state);
}

void save_setting(const std::shared_ptr<WindowState>& state, const SettingsEdit& edit) {
  cancel_recording(*state);
  // The lock is waited for here, on the main thread: about a second at most.
  save_settings(state->settings, edit);
  apply_settings_change(state);
}

void reset_setting(const std::shared_ptr<WindowState>& state, const SettingsEdit& edit) {
  cancel_recording(*state);
  reset_settings(state->settings, edit);
  apply_settings_change(state);
}

void poll_settings_once(const std::shared_ptr<WindowState>& state) {
  if (state->settings.refresh()) apply_settings_change(state);
}

void open_link(const std::shared_ptr<WindowState>& state, std::string_view address) {
  auto* launch = new LinkLaunch{state, std::string(address)};
  gtk_show_uri_full(GTK_WINDOW(state->window), launch->address.c_str(), GDK_CURRENT_TIME, nullptr,
                    on_link_launched, launch);
}

void add_toast(WindowState& state, std::string_view text) {
  // libadwaita 1.2 cuts a toast's title to one line, and a detail such as a path is then lost:
  // a label of our own wraps it. A plain label also never reads the text as markup.
  const std::string shown(text);
  GtkWidget* label = gtk_label_new(shown.c_str());
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  // A wrapping label still asks for its whole line's width, and the toast then runs past the
  // window's edge: this width fits the narrowest window.
  gtk_label_set_max_width_chars(GTK_LABEL(label), 40);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
  gtk_widget_add_css_class(label, "heading");
  AdwToast* toast = adw_toast_new("");
  adw_toast_set_custom_title(toast, label);
  adw_toast_overlay_add_toast(ADW_TOAST_OVERLAY(state.toast_overlay), toast);
}

}  // namespace hoana::linux_settings::window
