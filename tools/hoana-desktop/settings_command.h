// "hoana-desktop settings …": shows and edits the settings file of a configuration directory
// through the same store, lock and edits that the input method uses.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace hoana::desktop_tool {

inline constexpr std::string_view kSettingsUsage =
    "       hoana-desktop settings show DIR\n"
    "       hoana-desktop settings set DIR KEY JSON\n"
    "       hoana-desktop settings switch-mode DIR N\n";

// `args` follows the word "settings". Exit status 0 when done, 1 with the store's error text
// when the file could not be read, locked or written, 2 for a wrong command line.
int settings_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace hoana::desktop_tool
