/*
 * Runs the tool's command lines in process through run and compares the exit status and both
 * output streams with fixed texts. One table holds lines that must be answered, a second holds
 * lines that must be refused, and the last test points the key command at a settings file it
 * writes itself. Each line gets fresh streams from run_line, so no output carries over from one
 * case to the next.
 */
#include "tools/hoana-desktop/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hoana::desktop_tool {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The arguments are views, so the text behind them has to live until run returns; literals do, and
// so does the directory string that the settings test keeps in a local.
Outcome run_line(std::vector<std::string_view> args) {
  std::ostringstream out, err;
  const int status = run(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(HoanaDesktopTool, AnswersEachCommand) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view out;
  };
  // A chord is normalised before it is printed: "ac\|63" comes back as ca\|0063, with the
  // modifiers reordered and the code padded to four digits. A refused or unreadable chord still
  // counts as an answer, hence its place in this table of status 0. A string argument that is not
  // given leaves its placeholder in the text, as {1} shows.
  const Case cases[] = {
      {{"chord", "ac|63"}, "Ctrl+Alt+C ca|0063\n"},
      {{"chord", "|0061"}, "refused NeedsModifier\n"},
      {{"chord", "c|0008"}, "refused Reserved\n"},
      {{"chord", "CA|0063"}, "unreadable\n"},
      {{"chord", ""}, "unreadable\n"},
      {{"string", "en", "i18n_common_cancel"}, "Cancel\n"},
      {{"string", "en", "i18n_dictionary_importResult", "3", "0"}, "Imported 3, skipped 0\n"},
      {{"string", "en", "i18n_dictionary_importResult", "3"}, "Imported 3, skipped {1}\n"},
      {{"string", "--locale", "ja_JP.UTF-8", "system", "i18n_desktop_telexGuideTone", "5"},
       "\u7b2c5\u58f0\n"},
      {{"string", "--locale", "zh_TW.UTF-8", "system", "i18n_settings_tlMode"}, "\u53f0\u7f85\n"},
      {{"string", "--locale", "en_US", "poj", "i18n_settings_englishMode"}, "Eng-b\u00fbn\n"},
      {{"symbols"}, "Punctuation 35\nBrackets 24\nSpecialSymbols 62\n"},
      {{"key", "Ctrl+Alt+c"}, "global toggleRomanization\n"},
      {{"key", "`"}, "global toggleTranslateSwapped\n"},
      {{"key", "--picker", "`"}, "picker PassOn\n"},
      {{"key", "a"}, "intent Input(\"a\")\n"},
      {{"key", "--composing", "Ctrl++"}, "intent CommitThenPassThrough\n"},
      {{"key", "--composing", "--candidates", "Shift+Tab"}, "intent Navigate(PreviousCandidate)\n"},
      {{"key", "--composing", "--candidates", "Shift+Q"},
       "intent SelectCandidateSlot { slot: 0, flip: true }\n"},
      {{"key", "--composing", "Ctrl+Up"}, "intent MoveCaret(Start)\n"},
      {{"key", "--composing", "End"}, "intent MoveCaret(End)\n"},
      {{"key", "--composing", "Delete"}, "intent DeleteBackward\n"},
      {{"key", "--composing", "Digit5"}, "intent Input(\"5\")\n"},
      {{"key", "--composing", "KP5"}, "intent Input(\"5\")\n"},
      {{"key", "--picker", "Down"}, "picker Navigate(Down)\n"},
      {{"key", "--picker", "Escape"}, "picker Close\n"},
      {{"key", "\u53F0"}, "intent PassThrough\n"},
  };
  for (const Case& c : cases) {
    // front() needs a non-empty argument list, which each row of this table has.
    SCOPED_TRACE(c.args.front());
    const Outcome outcome = run_line(c.args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(HoanaDesktopTool, RefusesWrongCommandLinesWithStatus2) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view message;
  };
  // Some rows sit right beside accepted input: "Ctrl+" names no key while "Ctrl++" above is the
  // plus key, and Digit0 is unknown although Digit5 types a 5.
  const Case cases[] = {
      {{}, "no command given"},
      {{"chords"}, "unknown command chords"},
      {{"chord"}, "chord takes one stored text"},
      {{"chord", "a", "b"}, "chord takes one stored text"},
      {{"string", "english", "i18n_common_cancel"}, "unknown language english"},
      {{"string", "en", "i18n_common_nothing"}, "unknown key i18n_common_nothing"},
      {{"string", "en"}, "string needs a language and a key"},
      {{"string", "--locale"}, "--locale needs a tag"},
      {{"symbols", "extra"}, "symbols takes no arguments"},
      {{"key"}, "key needs a KEY"},
      {{"key", "a", "b"}, "key takes one KEY"},
      {{"key", "Hyper+a"}, "unknown modifier Hyper"},
      {{"key", "F1"}, "unknown key F1"},
      {{"key", "Digit0"}, "unknown key Digit0"},
      {{"key", "Ctrl+"}, "unknown key Ctrl+"},
      {{"key", "--config"}, "--config needs a directory"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run_line(c.args);
    // The trace uses the message and not the first argument, because the first row has no
    // arguments and front() on it would be undefined.
    SCOPED_TRACE(c.message);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    // Only the start is compared, so whatever follows the message, such as a usage text, can
    // change without touching this table.
    EXPECT_TRUE(outcome.err.starts_with("hoana-desktop: " + std::string(c.message))) << outcome.err;
  }
}

TEST(HoanaDesktopTool, KeyReadsTheSettingsOfADirectory) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "hoana-desktop-key";
  // A directory left by an interrupted run would otherwise bring its old files into this one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string config = dir.string();
  {
    // The enclosing block closes the stream, so the text is on disk before the first command reads
    // it.
    std::ofstream file(dir / "settings.json");
    file << R"({"revision": 1, "values": {"toneInputScheme": "telex",)"
         << R"( "globalShortcut.toggleTranslateSwapped": ""}})";
  }
  EXPECT_EQ(run_line({"key", "--config", config, "--composing", "f"}).out,
            "intent TelexKey(\"f\")\n");
  // The empty shortcut in the file unbinds the key: without --config the same backquote answers
  // "global toggleTranslateSwapped", here it passes through.
  EXPECT_EQ(run_line({"key", "--config", config, "`"}).out, "intent PassThrough\n");
  // Slots count from 0, so the digit 3 selects slot 2.
  EXPECT_EQ(run_line({"key", "--config", config, "--composing", "--candidates", "Digit3"}).out,
            "intent SelectCandidateSlot { slot: 2, flip: false }\n");
  {
    // Opening the stream truncates the file, so nothing of the valid document remains in front of
    // the broken text.
    std::ofstream file(dir / "settings.json");
    file << "{not json";
  }
  const Outcome broken = run_line({"key", "--config", config, "a"});
  // Status 1 tells an unreadable settings file apart from a wrong command line, which gives 2.
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out, "");
  EXPECT_TRUE(broken.err.find("is not a settings document") != std::string::npos) << broken.err;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hoana::desktop_tool
