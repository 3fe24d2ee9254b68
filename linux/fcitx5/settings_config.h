// The addon's configuration as Fcitx5 shows it: one entry that opens the settings program.
#pragma once

#include <fcitx-config/configuration.h>
#include <fcitx-config/option.h>

#include <string>

namespace fcitx::hoana {

inline constexpr char kSettingsUri[] = "fcitx://config/addon/sowlan/settings";

class SettingsConfig final : public Configuration {
 public:
  // `description` is the title of the menu's settings entry, in the display language.
  explicit SettingsConfig(std::string description);

  const char* typeName() const override { return "SowlanConfig"; }
  const SubConfigOption& settings() const { return settings_; }

 private:
  SubConfigOption settings_;
};

}  // namespace fcitx::hoana
