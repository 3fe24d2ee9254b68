// "hoana-desktop first-key …": builds the desktop runtime over a configuration directory and
// runs the work of the first key: dictionaries, user data, shortcut reconciliation.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "desktop/core/runtime/desktop_runtime.h"

namespace hoana::desktop_tool {

inline constexpr std::string_view kFirstKeyUsage =
    "       hoana-desktop first-key --config DIR [--data DIR] [--dict DIR]\n";

// The runtime a front end would build: the live settings of "settings.json" in `config` with
// its store (the shipped defaults and no store without one), the data directory, and
// `dictionaries` as the dictionaries directory.
std::unique_ptr<desktop_core::runtime::DesktopRuntime> tool_runtime(
    const std::optional<std::filesystem::path>& config, std::optional<std::filesystem::path> data,
    std::optional<std::filesystem::path> dictionaries);

// `args` follows the word "first-key". Exit status 0 when done, 2 for a wrong command line.
int first_key_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace hoana::desktop_tool
