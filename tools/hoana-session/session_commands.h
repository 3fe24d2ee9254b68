// The hoana-session subcommand that shows the runtime the programs build: `env`.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace hoana::session_tool {

// The runtime built from the environment: its directories, locale and settings store.
int env(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace hoana::session_tool
