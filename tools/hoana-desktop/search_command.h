// "hoana-desktop search …": runs the settings program's dictionary search in this process,
// against a dictionaries directory and, when given, a configuration and a user-data directory.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace hoana::desktop_tool {

inline constexpr std::string_view kSearchUsage =
    "       hoana-desktop search --dict DIR [--config DIR] [--data DIR] QUERY\n";

// `args` follows the word "search". Prints one tab-separated line per result: key, roman, Hanji,
// sources, MOE link, ChhoeHoana link ("-" for an absent value). Exit status 0 when searched,
// 1 when the dictionaries, the settings or the user data could not be opened, 2 for a wrong
// command line.
int search_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace hoana::desktop_tool
