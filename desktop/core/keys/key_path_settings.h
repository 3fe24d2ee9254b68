// The settings keys that the key path reads, with their defaults: what a change of settings
// can alter in how keys are decided.
#pragma once

#include <string_view>
#include <variant>
#include <vector>

namespace hoana::desktop_core::keys::key_path_settings {

struct Choice {
  std::string_view key;
  std::string_view default_choice;
  bool operator==(const Choice&) const = default;
};
struct Switch {
  std::string_view key;
  bool default_value;
  bool operator==(const Switch&) const = default;
};
// The settings key of one composing chord field.
struct Chord {
  std::string_view key;
  bool operator==(const Chord&) const = default;
};

using KeyPathSetting = std::variant<Choice, Switch, Chord>;

// Four choices, seven switches, the 24 dictionary-source switches, then the ten chord fields.
std::vector<KeyPathSetting> key_path_settings();

}  // namespace hoana::desktop_core::keys::key_path_settings
