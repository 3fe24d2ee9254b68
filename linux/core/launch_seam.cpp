/*
 * Holds the launch functions in process-wide atomics, so they can be installed on one thread and
 * called on another without a lock.
 */
#include "linux/core/launch_seam.h"

#include <atomic>

namespace hoana::linux_core::launch_seam {
namespace {

using OpenSettings = bool (*)(std::optional<std::string_view>);
using ToggleKeyboard = bool (*)();

std::atomic<OpenSettings> g_open_settings{nullptr};
std::atomic<ToggleKeyboard> g_toggle_tps_keyboard{nullptr};

}  // namespace

void install(LaunchFunctions functions) {
  g_open_settings.store(functions.open_settings);
  g_toggle_tps_keyboard.store(functions.toggle_tps_keyboard);
}

bool open_settings(std::optional<std::string_view> pane) {
  // Loaded once, so the pointer tested is the one called even if install runs in between.
  const OpenSettings function = g_open_settings.load();
  return function != nullptr && function(pane);
}

bool toggle_tps_keyboard() {
  const ToggleKeyboard function = g_toggle_tps_keyboard.load();
  return function != nullptr && function();
}

}  // namespace hoana::linux_core::launch_seam
