/*
 * Runs the settings command in process on temporary directories and checks both what it prints and
 * what it leaves on disk. The tests cover a run of edits that build on one another, failures of
 * the store, and command lines that are refused before anything is written. In the first test the
 * order of calls matters, because each write raises the revision that the next expectation names.
 */
#include "tools/hoana-desktop/settings_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/storage/tests/settings_files.h"

namespace hoana::desktop_tool {
namespace {

using desktop_storage::testing::read_file;
using desktop_storage::testing::TempDir;
using desktop_storage::testing::write_file;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The views in args point into words, so words is taken by value and stays alive during the
// command.
Outcome settings(std::vector<std::string> words) {
  const std::vector<std::string_view> args(words.begin(), words.end());
  std::ostringstream out;
  std::ostringstream err;
  const int status = settings_command(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(SettingsCommand, ShowsSetsAndSwitches) {
  TempDir dir;
  // This subdirectory is not created here: show has to answer with revision 0 and the default
  // values, and the first set has to make the place it writes to.
  const std::string config = (dir / "sowlan").string();
  Outcome shown = settings({"show", config});
  ASSERT_EQ(shown.status, 0) << shown.err;
  // The comparison stops where the dictionary sources begin; three of those are looked up singly
  // below, so a new source does not break this text.
  EXPECT_EQ(shown.out.substr(0, shown.out.find("dictionary_sources")),
            "revision=0\nhanji_first=true\nhanji_output=true\nliteral_roman_candidate=false\n"
            "nasal_marker_uppercase=true\ncustom_dictionary=true\n");
  EXPECT_NE(shown.out.find("\ndictionary_sources.kautian=true\n"), std::string::npos);
  EXPECT_NE(shown.out.find("\ndictionary_sources.ihoana=false\n"), std::string::npos);
  EXPECT_NE(shown.out.find("\ndictionary_sources.alt_reading=true\n"), std::string::npos);
  EXPECT_EQ(shown.out.substr(shown.out.find("input_mode=")),
            "input_mode=tl\ncandidate_display=sideBySide\nsyllable_separator=hyphen\n");

  // The value is JSON, so a string carries its own quotes inside the argument. The stored key
  // candidateDisplayMode is shown later under the name candidate_display.
  EXPECT_EQ(settings({"set", config, "candidateDisplayMode", "\"combined\""}).out, "revision=1\n");
  EXPECT_EQ(settings({"set", config, "isTranslateSwapped", "false"}).out, "revision=2\n");
  // A key that show does not print is still accepted, with any JSON value, and counts as a
  // revision like the others.
  EXPECT_EQ(settings({"set", config, "futureKey", "[1, {\"a\": null}]"}).out, "revision=3\n");
  const Outcome switched = settings({"switch-mode", config, "4"});
  EXPECT_EQ(switched.status, 0);
  EXPECT_EQ(switched.out, "tps\n");

  shown = settings({"show", config});
  // The inner find locates the hanji_output line and the outer one its end, which leaves the first
  // three lines. The revision went from 3 to 5, so the one switch-mode call advanced it by two.
  EXPECT_EQ(shown.out.substr(0, shown.out.find('\n', shown.out.find("hanji_output"))),
            "revision=5\nhanji_first=true\nhanji_output=true");
  EXPECT_NE(shown.out.find("input_mode=tps\ncandidate_display=combined\n"), std::string::npos);
  // The same number given again while tps is active leads back to tl, so the call is a toggle and
  // not a plain assignment.
  EXPECT_EQ(settings({"switch-mode", config, "4"}).out, "tl\n");
  // The unknown key must survive the later mode switches, which rewrite the file.
  EXPECT_NE(read_file(dir / "sowlan" / "settings.json").find("\"futureKey\": ["),
            std::string::npos);
}

TEST(SettingsCommand, StoreFailuresExitOneAndKeepTheFile) {
  TempDir dir;
  const std::filesystem::path file = dir / "settings.json";
  // The comma before the closing brace makes this invalid JSON.
  write_file(file, "{\"revision\": 1,}");
  // The two writing commands are included because they too must read the document first, and must
  // stop when they can't.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"show", dir.path().string()},
        std::vector<std::string>{"set", dir.path().string(), "inputMode", "\"poj\""},
        std::vector<std::string>{"switch-mode", dir.path().string(), "1"}}) {
    SCOPED_TRACE(words[0]);
    const Outcome failed = settings(words);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with this prefix.
    EXPECT_EQ(
        failed.err.rfind("hoana-desktop: " + file.string() + " is not a settings document: ", 0),
        0u)
        << failed.err;
  }
  EXPECT_EQ(read_file(file), "{\"revision\": 1,}");

  TempDir locked;
  // A directory in the place of the lock file makes opening it for writing fail, without relying
  // on permission bits, which would not stop a root user.
  std::filesystem::create_directory(locked / "settings.json.lock");
  const Outcome refused = settings({"set", locked.path().string(), "inputMode", "\"poj\""});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.rfind(
                "hoana-desktop: could not write " + (locked / "settings.json.lock").string(), 0),
            0u)
      << refused.err;
}

TEST(SettingsCommand, WrongCommandLinesExitTwo) {
  TempDir dir;
  const std::string config = dir.path().string();
  // The numbers -1 and 256 lie just outside the range 0 to 255.
  const std::vector<std::string> wrong[] = {
      {},
      {"show"},
      {"show", config, "extra"},
      {"set", config, "inputMode"},
      {"set", config, "inputMode", "poj"},  // not JSON: the quotes are missing
      {"set", config, "inputMode", "\"poj\" x"},
      {"switch-mode", config, "tps"},
      {"switch-mode", config, "-1"},
      {"switch-mode", config, "256"},
      {"reset", config},
  };
  for (const auto& words : wrong) {
    // The word count, which includes the command itself, tells rows of the same command apart, as
    // in "set 3" and "set 4"; the empty row has no words[0] to read.
    SCOPED_TRACE(words.empty() ? "(nothing)" : words[0] + " " + std::to_string(words.size()));
    const Outcome outcome = settings(words);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err.rfind("hoana-desktop: ", 0), 0u);
    EXPECT_NE(outcome.err.find("usage: hoana-desktop settings show DIR"), std::string::npos);
  }
  // A refused set must not have created the file on its way to the error.
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
}

}  // namespace
}  // namespace hoana::desktop_tool
