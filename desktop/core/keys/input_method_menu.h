// The rows of the input method's menu: the global actions a user reaches by mouse, each with
// the shortcut that also does it, then the settings and About entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/platform.h"
#include "desktop/core/strings/string_resolver.h"

namespace hoana::desktop_core::settings::document {
class SettingsDocument;
}

namespace hoana::desktop_core::keys::input_method_menu {

inline constexpr std::uint8_t kSettingsAction = 8;
inline constexpr std::uint8_t kAboutAction = 10;

struct MenuRow {
  std::string label;
  // The written chord of the row's shortcut; none when the action has no usable chord.
  std::optional<std::string> accelerator;
  // A ShortcutAction value (0 to 7), kSettingsAction or kAboutAction.
  std::uint8_t action = 0;

  bool operator==(const MenuRow&) const = default;
};

// Eight entries in menu order; an absent entry is a separator. Accelerators follow the chords
// stored in the document.
std::vector<std::optional<MenuRow>> menu_rows(const strings::StringResolver& strings,
                                              const settings::document::SettingsDocument& document,
                                              DesktopPlatform platform);

}  // namespace hoana::desktop_core::keys::input_method_menu
