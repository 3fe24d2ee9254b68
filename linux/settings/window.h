// The main window: a sidebar of panes beside the shown pane's page, with the banner above the
// pages. One per process, held by the main window slot; handlers hold it weakly.
#pragma once

#include <adwaita.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "linux/settings/banner.h"
#include "linux/settings/jobs/watched_job_counter.h"
#include "linux/settings/pane.h"
#include "linux/settings/recorder_state.h"
#include "linux/settings/window_settings.h"

namespace hoana::linux_settings::tps_keyboard {
struct KeyboardWindow;
}

namespace hoana::linux_settings::window {

using desktop_core::strings::DisplayLanguage;
using Refresher = std::function<void(const SettingsDocument&)>;

// What one stack page hands back: its refreshers, the objects it keeps alive, the page widget
// and the flag that silences its rows' change handlers while the refreshers run.
struct PageRefreshers {
  std::vector<Refresher> refreshers;
  std::vector<std::shared_ptr<void>> held;
  GtkWidget* page = nullptr;
  std::shared_ptr<bool> updating = std::make_shared<bool>(false);
  // A data page lists its store again each time it is shown: another process or another page's
  // job may have changed it meanwhile. Empty for the other pages.
  std::function<void()> shown;
};

struct WindowState {
  std::optional<std::string> user_data_problem;
  GtkWidget* window = nullptr;
  GtkWidget* toast_overlay = nullptr;
  GtkWidget* sidebar = nullptr;
  GtkWidget* content_title = nullptr;  // the pane title in the content header bar
  GtkWidget* stack = nullptr;
  Banner banner;
  WindowSettings settings;
  std::vector<PageRefreshers> page_refreshers;
  // The data pages' running write job and the number of the last one started.
  std::shared_ptr<jobs::WatchedJobCounter> active_job = std::make_shared<jobs::WatchedJobCounter>();
  DisplayLanguage built_language = DisplayLanguage::Hanji;
  bool suppress_row_selected = false;
  Pane current_pane = Pane::General;
  // The shortcut recorder's state and the chord button of the binding being recorded (a
  // reference of its own, or null).
  RecorderState recorder;
  GtkWidget* recording_button = nullptr;
  std::weak_ptr<WindowState> self;

  WindowState() = default;
  WindowState(const WindowState&) = delete;
  WindowState& operator=(const WindowState&) = delete;
  ~WindowState() { g_clear_object(&recording_button); }
};

// The windows that later starts find again. The main slot is emptied when its window closes.
struct WindowSlots {
  std::shared_ptr<WindowState> main;
  std::shared_ptr<tps_keyboard::KeyboardWindow> keyboard;
};

// Builds the window on first use, shows the requested or remembered pane, stores a changed
// sidebar pane and presents the window.
void present_main_window(const std::shared_ptr<WindowSlots>& slots, GtkApplication* application,
                         std::optional<Pane> pane);

// Ends a recording: no target, no refusal, no recorded button.
void cancel_recording(WindowState& state);
// Ends a recording and, when a target was being recorded, refreshes the rows so that its
// button shows the binding again.
void end_recording(WindowState& state);

// Shows a pane and gives the pane shown; stores nothing.
Pane select_pane(WindowState& state, Pane pane);
// Lets the shown pane's page bring its list up to date.
void page_shown(WindowState& state);
// Rebuilds the sidebar rows and the pages in the current display language, same pane.
void build_sidebar(const std::shared_ptr<WindowState>& state);

DisplayLanguage display_language(const WindowState& state);
void show_banner(WindowState& state);
void refresh_rows(WindowState& state);
// Rebuilds when the display language changed, then refreshes every row.
void apply_settings_change(const std::shared_ptr<WindowState>& state);
// Writes one edit under the file's lock and brings the window up to date. Main thread only.
void save_setting(const std::shared_ptr<WindowState>& state, const SettingsEdit& edit);
// The same for a page's Reset to Defaults: a file holding no settings document is set aside.
void reset_setting(const std::shared_ptr<WindowState>& state, const SettingsEdit& edit);
// Opens an address in the user's browser; a failure is reported in the banner.
void open_link(const std::shared_ptr<WindowState>& state, std::string_view address);
// A toast on the window; the text is shown as it is, never as markup.
void add_toast(WindowState& state, std::string_view text);

// The poll's one step: reads the file when it changed and applies a new document.
void poll_settings_once(const std::shared_ptr<WindowState>& state);

}  // namespace hoana::linux_settings::window
