// The phonetic-symbol keyboard window: a display-only reference of what each key types in the
// phonetic-symbol input mode, toggled by "--tps-keyboard", closed when the mode changes.
#pragma once

#include <adwaita.h>

#include <memory>

#include "linux/settings/window.h"

namespace hoana::linux_settings::tps_keyboard {

struct KeyboardWindow {
  GtkWidget* window = nullptr;
  window::WindowSettings settings;
};

// Closes the open keyboard window; else opens one when the input mode is the phonetic symbols.
void toggle(const std::shared_ptr<window::WindowSlots>& slots, GtkApplication* application);

// The one-second poll's step: false once the window is gone or has been closed.
bool poll_input_mode(const std::weak_ptr<KeyboardWindow>& keyboard);

}  // namespace hoana::linux_settings::tps_keyboard
