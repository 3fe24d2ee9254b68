// The hoana-session subcommands that build a runtime: `env` and `keys`.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace hoana::session_tool {

// The runtime built from the environment: its directories, locale and settings store.
int env(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// Types each key into one context of a runtime built from the environment and prints the
// effects of each, then whether it was handled.
int keys(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace hoana::session_tool
