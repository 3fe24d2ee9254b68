#include "linux/settings/settings_transaction.h"

namespace hoana::linux_settings::window {

void save_settings(WindowSettings& settings, const SettingsEdit& edit) {
  if (!settings.live) return;
  if (auto updated = settings.live->store().update(edit); updated) {
    settings.problem.reset();
  } else {
    settings.problem = updated.error().describe();
  }
  settings.current = settings.live->refresh_if_changed();
}

}  // namespace hoana::linux_settings::window
