// What one start of the settings program asks for: a pane, the keyboard, or a refused option.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "linux/settings/pane.h"

namespace hoana::linux_settings {

struct CommandLineOptions {
  std::optional<window::Pane> pane;
  bool keyboard = false;
  // The first refused option word; later ones are ignored.
  std::optional<std::string> refused;

  bool operator==(const CommandLineOptions&) const = default;
};

// `arguments` as the command line gave them, the program's name first. Bytes that are not UTF-8
// become U+FFFD, so such an argument never matches an option word.
CommandLineOptions parse_command_line(const std::vector<std::string>& arguments);

// The line printed for a refused option word, ending in a line feed.
std::string refusal_message(std::string_view word);

}  // namespace hoana::linux_settings
