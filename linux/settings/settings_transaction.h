// The one transaction every change of the window's settings goes through.
#pragma once

#include "linux/settings/window_settings.h"

namespace hoana::linux_settings::window {

// Lock, load the file afresh, apply the edit, save when the revision moved, unlock; then take
// what the file now holds. A failure leaves the file alone and becomes the problem. Without a
// live file nothing happens.
void save_settings(WindowSettings& settings, const SettingsEdit& edit);
// The same for a reset, which also puts a file holding no settings document aside (kept beside
// it) and starts a fresh one: the one way out of a broken file.
void reset_settings(WindowSettings& settings, const SettingsEdit& edit);

}  // namespace hoana::linux_settings::window
