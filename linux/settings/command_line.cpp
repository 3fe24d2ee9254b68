#include "linux/settings/command_line.h"

#include <array>

#include "engine/text/utf8.h"

namespace hoana::linux_settings {
namespace {

// The update options of other platforms: updates are the package manager's here.
constexpr std::array<std::string_view, 3> kRefusedWords = {"--check-now", "--check-updates",
                                                           "--prewarm"};

bool is_refused(std::string_view word) {
  for (std::string_view refused : kRefusedWords) {
    if (word == refused) return true;
  }
  return false;
}

}  // namespace

CommandLineOptions parse_command_line(const std::vector<std::string>& arguments) {
  CommandLineOptions options;
  std::vector<std::string> words;
  words.reserve(arguments.size());
  for (const std::string& argument : arguments) words.push_back(text::utf8::lossy(argument));

  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--pane") {
      // The next argument is the name whatever it says; a last "--pane" clears the pane too.
      options.pane = i + 1 < words.size() ? window::pane_from_name(words[++i]) : std::nullopt;
    } else if (word == "--tps-keyboard") {
      options.keyboard = true;
    } else if (is_refused(word)) {
      if (!options.refused) options.refused = word;
    }
  }
  return options;
}

std::string refusal_message(std::string_view word) {
  std::string line = "sowlan-settings: `";
  line += word;
  line +=
      "` is not supported on Linux (updates are the package manager's); only `--pane <pane>` is "
      "accepted\n";
  return line;
}

}  // namespace hoana::linux_settings
