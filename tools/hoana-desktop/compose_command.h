// "hoana-desktop compose …": types a text into the real engine through the composing
// coordinator's manager and prints what a candidate window would show.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace hoana::desktop_tool {

inline constexpr std::string_view kComposeUsage =
    "       hoana-desktop compose --dict DIR [--config DIR] [--data DIR] [--pick N] TEXT\n";

// `args` follows the word "compose". Prints "preedit: " and the display text, then one line
// per table cell (primary, a tab, secondary); with --pick N (counting from 1) commits that
// entry and prints "commit: " and the committed text. Exit status 0 when done, 1 when the
// dictionaries, the user data or the engine failed, 2 for a wrong command line.
int compose_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace hoana::desktop_tool
