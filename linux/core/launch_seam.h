// Where the session starts the settings program. The launcher installs its functions at start-up;
// until then every launch does nothing and reports false, so the core never spawns by itself.
#pragma once

#include <optional>
#include <string_view>

namespace hoana::linux_core::launch_seam {

struct LaunchFunctions {
  // `pane` absent: the pane the program last showed.
  bool (*open_settings)(std::optional<std::string_view> pane) = nullptr;
  bool (*toggle_tps_keyboard)() = nullptr;
};

// Replaces the functions in use; a null member keeps the do-nothing default.
void install(LaunchFunctions functions);

bool open_settings(std::optional<std::string_view> pane);
bool toggle_tps_keyboard();

}  // namespace hoana::linux_core::launch_seam
