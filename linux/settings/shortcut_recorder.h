// The shortcut rows: one chord button and one clear button per binding, and the main window's
// key handlers that record a chord for the button clicked.
#pragma once

#include <adwaita.h>

#include <memory>
#include <vector>

#include "desktop/core/strings/generated.h"
#include "linux/settings/pages/pages.h"

namespace hoana::linux_settings::window {

// Builds one row in `group` and registers a refresher per binding; gives the row.
GtkWidget* shortcut_recorder_row(pages::PageContext& context, AdwPreferencesGroup* group,
                                 desktop_core::strings::generated::StringKey title_key,
                                 const std::vector<RecorderTarget>& targets);

// The handlers the main window installs: presses are taken in the capture phase.
bool on_key_pressed(const std::shared_ptr<WindowState>& state, guint keyval, guint keycode,
                    GdkModifierType modifiers);
void on_key_released(const std::shared_ptr<WindowState>& state, guint keycode);
void on_focus_widget_changed(const std::shared_ptr<WindowState>& state);
void on_active_changed(const std::shared_ptr<WindowState>& state);
void install_recorder_handlers(const std::shared_ptr<WindowState>& state);

}  // namespace hoana::linux_settings::window
