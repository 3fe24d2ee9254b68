// The subcommands of hoana-desktop, which answer questions about the desktop core from the shell.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace hoana::desktop_tool {

// Runs one command line (without the program name); returns the exit status: 0 when answered,
// 2 with a message on `err` for a wrong command line, an unknown key or an unknown language.
int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace hoana::desktop_tool
