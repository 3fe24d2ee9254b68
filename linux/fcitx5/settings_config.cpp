/*
 * Puts the menu entry into the configuration under "Settings", with the caller's title.
 */
#include "linux/fcitx5/settings_config.h"

namespace fcitx::hoana {

SettingsConfig::SettingsConfig(std::string description)
    : settings_(this, "Settings", std::move(description), kSettingsUri) {}

}  // namespace fcitx::hoana
