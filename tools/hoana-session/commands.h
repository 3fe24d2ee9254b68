// The subcommands of hoana-session, which drive the Linux session layer from the shell.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "desktop/core/keys/key_event.h"

namespace hoana::session_tool {

// "none" without a snapshot; else the fields set, in a fixed order: text=U+XXXX, virtual=N,
// nav=…, edge=…, noncharacter, shift, control, alt, super.
std::string describe_snapshot(
    const std::optional<desktop_core::keys::key_event::KeyEventSnapshot>& snapshot);

// Runs one command line (without the program name); returns the exit status: 0 when answered,
// 2 with a message on `err` for a wrong command line or a key that cannot be read.
int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace hoana::session_tool
