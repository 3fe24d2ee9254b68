// The hoana-session subcommands that go through the C interface, as the Fcitx5 addon does:
// `keys`, `menu` and `mode`.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace hoana::session_tool {

// Options --password, --caps N and --log (every record to stderr), then tokens: a KEY (press
// and release), KEY:p (press only), click:N, navigate:N, menu:ID and end. Each token prints its
// reply items (a key: the press's, then the release's) and one handled= line (the press's).
int keys(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// One line per menu entry: id, title and detail separated by tabs; "---" for a separator.
int menu(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// "label ", "symbol " and "icon " lines for the current input mode.
int mode(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace hoana::session_tool
