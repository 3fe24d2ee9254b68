/*
 * Checks how the settings program's argument vector turns into its options, and the text shown for
 * a word it refuses. The table test puts a program name before the arguments of a case, parses the
 * result and compares the options as one value, so a field that should have kept its default is
 * checked too. The other tests cover vectors without any option and the exact refusal text.
 */
#include "linux/settings/command_line.h"

#include <gtest/gtest.h>

namespace hoana::linux_settings {
namespace {

using window::Pane;

struct Case {
  const char* name;
  std::vector<std::string> arguments;  // after the program's name
  CommandLineOptions expected;
};

TEST(SettingsCommandLine, ReadsEachStartAsTheEntryDoes) {
  // `--pane` takes the next word whatever it is, and a later `--pane` replaces the earlier one:
  // after `about` and then `nowhere` no pane is left. For the same reason `--tps-keyboard` right
  // behind `--pane` leaves the keyboard flag false. The \xff escapes stand last in their literals,
  // because a hex escape would take in further hex digits.
  const Case cases[] = {
      {"no argument", {}, {}},
      {"pane", {"--pane", "about"}, {Pane::About, false, {}}},
      {"pane last", {"--pane"}, {}},
      {"unknown pane", {"--pane", "nowhere"}, {}},
      {"other letter case", {"--pane", "General"}, {}},
      {"joined by equals", {"--pane=about"}, {}},
      {"later pane clears earlier", {"--pane", "about", "--pane", "nowhere"}, {}},
      {"later pane replaces earlier",
       {"--pane", "about", "--pane", "learningRecords"},
       {Pane::LearningRecords, false, {}}},
      {"pane consumes an option word", {"--pane", "--tps-keyboard"}, {}},
      {"pane consumes a refused word", {"--pane", "--check-now"}, {}},
      {"keyboard", {"--tps-keyboard"}, {std::nullopt, true, {}}},
      {"keyboard twice", {"--tps-keyboard", "--tps-keyboard"}, {std::nullopt, true, {}}},
      {"keyboard then pane", {"--tps-keyboard", "--pane", "general"}, {Pane::General, true, {}}},
      {"first refused word wins", {"--prewarm", "--check-now"}, {std::nullopt, false, "--prewarm"}},
      {"refused with keyboard",
       {"--check-updates", "--tps-keyboard"},
       {std::nullopt, true, "--check-updates"}},
      {"refused after pane",
       {"--pane", "general", "--check-now"},
       {Pane::General, false, "--check-now"}},
      {"help and version ignored", {"--help", "--version", "-p"}, {}},
      {"not UTF-8 never matches", {"--pane\xff", "about"}, {}},
      {"not UTF-8 pane name", {"--pane", "about\xff"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments{"sowlan-settings"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(parse_command_line(arguments), c.expected);
  }
}

TEST(SettingsCommandLine, EmptyArgumentVectorIsNoOption) {
  EXPECT_EQ(parse_command_line({}), CommandLineOptions{});
  // The program's name is never read as an option.
  EXPECT_EQ(parse_command_line({"--check-now"}), CommandLineOptions{});
}

// The whole text is compared, closing newline included, so a change of wording has to be made here
// as well.
TEST(SettingsCommandLine, RefusalNamesTheWordAndThePaneOption) {
  EXPECT_EQ(refusal_message("--prewarm"),
            "sowlan-settings: `--prewarm` is not supported on Linux (updates are the package "
            "manager's); only `--pane <pane>` is accepted\n");
}

}  // namespace
}  // namespace hoana::linux_settings
