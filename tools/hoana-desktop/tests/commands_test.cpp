#include "tools/hoana-desktop/commands.h"

#include <gtest/gtest.h>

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
  };
  for (const Case& c : cases) {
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
  };
  for (const Case& c : cases) {
    const Outcome outcome = run_line(c.args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with("hoana-desktop: " + std::string(c.message))) << outcome.err;
  }
}

}  // namespace
}  // namespace hoana::desktop_tool
