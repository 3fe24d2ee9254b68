/*
 * Checks how a requested script, a romanisation, an optional Hanji and the settings together
 * decide the committed text and the flag returned beside it. Each table row names its settings as
 * protobuf text, which a helper parses into a config just before the call under test. No state is
 * shared between rows, so they can be reordered or extended freely.
 */
#include "engine/composing/commit_text.h"

#include <gtest/gtest.h>

#include "protos/common.pb.h"
#include "protos/text_format.h"

namespace hoana::composing::commit_text {
namespace {

using api::CommitScript;
using Resolved = std::optional<std::pair<std::string, bool>>;

// A parse failure is reported with the offending text but does not stop the test; the row then
// runs on whatever the parser left in the config.
engine::AppConfig config(const char* text) {
  engine::AppConfig c;
  EXPECT_TRUE(protos::parse_text(text, &c).has_value()) << text;
  return c;
}

TEST(ResolveCommitText, SettingsScriptAndHanjiTable) {
  const char* hanji_first = "is_hanji_first: true";
  const char* roman_first = "";
  const char* both_hanji = "is_hanji_first: true output_both_scripts: true";
  const char* both_roman = "output_both_scripts: true";
  // The display mode outranks output_both_scripts here: Lead gives the roman alone and Other gives
  // none.
  const char* roman_only = "candidate_display_mode: 2 output_both_scripts: true";
  const char* display_hanji = "candidate_display_mode: 3";
  const char* tps = "input_mode: \"tps\"";
  const char* tps_both = "input_mode: \"tps\" output_both_scripts: true";
  struct Case {
    const char* settings;
    CommitScript script;
    const char* roman;
    std::optional<std::string> hanji;
    // In these rows the flag is false only when the text is Hanji alone or symbols alone. It is
    // true once roman is written, for Hanji with symbols in brackets, and even for an empty roman
    // without Hanji.
    Resolved expected;
  };
  // Lead and Hanji differ under tps_both: Lead puts the symbols in the brackets, Hanji the roman
  // as it was passed in.
  const Case cases[] = {
      // Lead: the first script of the settings, or both in their order.
      {hanji_first, CommitScript::Lead, "tsia̍h", "食", std::pair{"食", false}},
      {roman_first, CommitScript::Lead, "tsia̍h", "食", std::pair{"tsia̍h", true}},
      {display_hanji, CommitScript::Lead, "tsia̍h", "食", std::pair{"食", false}},
      {both_hanji, CommitScript::Lead, "tsia̍h", "食", std::pair{"食 (tsia̍h)", true}},
      {both_roman, CommitScript::Lead, "tsia̍h", "食", std::pair{"tsia̍h (食)", true}},
      {both_hanji, CommitScript::Lead, "", "食", std::pair{"食", false}},
      {roman_only, CommitScript::Lead, "tsia̍h", "食", std::pair{"tsia̍h", true}},
      // An empty Hanji counts as none.
      {hanji_first, CommitScript::Lead, "tsia̍h", "", std::pair{"tsia̍h", true}},
      {hanji_first, CommitScript::Lead, "tsia̍h", std::nullopt, std::pair{"tsia̍h", true}},
      // Phonetic-symbol mode writes the romanisation in symbols, never as romanisation.
      {tps, CommitScript::Lead, "tsia̍h", std::nullopt, std::pair{"ㄐㄧㄚㆷ\u0307", false}},
      {tps, CommitScript::Lead, "tsia̍h", "食", std::pair{"食", false}},
      {tps_both, CommitScript::Lead, "tsia̍h", "食", std::pair{"食 (ㄐㄧㄚㆷ\u0307)", true}},
      // Other: the second script, only with Hanji and where Hanji is allowed.
      {hanji_first, CommitScript::Other, "tsia̍h", "食", std::pair{"tsia̍h", true}},
      {roman_first, CommitScript::Other, "tsia̍h", "食", std::pair{"食", false}},
      {roman_first, CommitScript::Other, "tsia̍h", std::nullopt, std::nullopt},
      {roman_only, CommitScript::Other, "tsia̍h", "食", std::nullopt},
      // Hanji: the Hanji, with the unchanged roman when both scripts are asked for.
      {roman_first, CommitScript::Hanji, "tsia̍h", "食", std::pair{"食", false}},
      {tps_both, CommitScript::Hanji, "tsia̍h", "食", std::pair{"食 (tsia̍h)", true}},
      {tps, CommitScript::Hanji, "tsia̍h", std::nullopt, std::pair{"ㄐㄧㄚㆷ\u0307", false}},
      {roman_first, CommitScript::Hanji, "tsia̍h", std::nullopt, std::pair{"tsia̍h", true}},
      // Roman: the roman; without one, as Lead.
      {hanji_first, CommitScript::Roman, "tsia̍h", "食", std::pair{"tsia̍h", true}},
      {hanji_first, CommitScript::Roman, "", "食", std::pair{"食", false}},
      {roman_first, CommitScript::Roman, "", std::nullopt, std::pair{"", true}},
  };
  for (const Case& c : cases) {
    // The trace shows the script as its enum number and a missing Hanji as "(none)", so a failing
    // row can be told from the one with an empty Hanji.
    SCOPED_TRACE(std::string(c.settings) + " / " + std::to_string(static_cast<int>(c.script)) +
                 " / " + c.roman + " / " + c.hanji.value_or("(none)"));
    EXPECT_EQ(resolve_commit_text(c.script, c.roman, c.hanji, config(c.settings)), c.expected);
  }
}

}  // namespace
}  // namespace hoana::composing::commit_text
