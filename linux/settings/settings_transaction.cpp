/*
 * Runs an edit through the live settings store, turns the result into the window's problem state,
 * and then rereads the file whichever way the edit went.
 */
#include "linux/settings/settings_transaction.h"

namespace hoana::linux_settings::window {
namespace {

template <typename Update>
void transact(WindowSettings& settings, Update update) {
  if (!settings.live) return;
  if (auto updated = update(settings.live->store()); updated) {
    settings.problem.reset();
    settings.file_broken = false;
  } else {
    settings.note_failure(updated.error());
  }
  // Reached after a failed update too, so current follows the file and not the refused edit.
  settings.current = settings.live->refresh_if_changed();
}

}  // namespace

void save_settings(WindowSettings& settings, const SettingsEdit& edit) {
  transact(settings, [&](const auto& store) { return store.update(edit); });
}

void reset_settings(WindowSettings& settings, const SettingsEdit& edit) {
  transact(settings, [&](const auto& store) { return store.update_setting_aside(edit); });
}

}  // namespace hoana::linux_settings::window
