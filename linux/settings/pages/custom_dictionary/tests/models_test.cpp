/*
 * Plain-value checks of the word dialog's heading and Save rules, the proposed export name and the
 * reading of a file chooser's answer. The tests open no window: literals go into a function and
 * the result is compared. The two table tests name the current case with SCOPED_TRACE, so a
 * failure points at its row.
 */
#include <gtest/gtest.h>

#include "linux/settings/pages/custom_dictionary/chosen_file.h"
#include "linux/settings/pages/custom_dictionary/word_rules.h"

namespace hoana::linux_settings::pages::custom_dictionary {
namespace {

TEST(CustomWordDialog, HeadingFollowsTheRomanisation) {
  EXPECT_EQ(word_dialog_heading(""), StringKey::i18n_dictionary_addEntry);
  EXPECT_EQ(word_dialog_heading("tâi-gí"), StringKey::i18n_dictionary_editEntry);
  // Only an empty text is a new word; spaces are what the stored entry holds.
  EXPECT_EQ(word_dialog_heading(" "), StringKey::i18n_dictionary_editEntry);
}

TEST(CustomWordDialog, SaveNeedsARomanisationAndNoRunningJob) {
  struct Case {
    const char* roman;
    bool job_running;
    bool allowed;
  };
  const Case cases[] = {
      {"", false, false},           {"   ", false, false},
      {"\u3000\t\n", false, false},  // ideographic space and friends are White_Space
      {"a", false, true},           {" tâi-gí ", false, true},
      {"\uFEFF", false, true},  // the byte-order mark is not White_Space
      {"tâi-gí", true, false},
  };
  // Both conditions must hold: "tâi-gí" passes with no job running and is refused, unchanged,
  // while one runs.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.roman << "\" running " << c.job_running);
    EXPECT_EQ(save_allowed(c.roman, c.job_running), c.allowed);
  }
}

TEST(CsvExport, ProposedNameWithAndWithoutADate) {
  EXPECT_EQ(export_name("2026-12-14"), "hoana_custom_dictionary_2026-12-14.csv");
  EXPECT_EQ(export_name(std::nullopt), "hoana_custom_dictionary_export.csv");
}

TEST(CsvImport, ChooserAnswersBecomeAPathOrAMessage) {
  struct Case {
    const char* name;
    // The four values are, in order, whether the chooser was accepted, its error text, whether a
    // file was chosen, and that file's local path.
    ChooserAnswer answer;
    ChosenPath expected;
  };
  // An error outranks a dismissal: "no portal" comes with accepted false and still gives a
  // ChoiceProblem. In the last row \xe2\x80 starts a three-byte character that the space breaks
  // off, so only "bad " is kept.
  const Case cases[] = {
      {"cancelled", {false, std::nullopt, false, std::nullopt}, Dismissed{}},
      {"closed with a file still chosen", {false, std::nullopt, true, "/tmp/a.csv"}, Dismissed{}},
      {"accepted without a file", {true, std::nullopt, false, std::nullopt}, Dismissed{}},
      {"a file without a local path",
       {true, std::nullopt, true, std::nullopt},
       ChoiceProblem{"not a local file"}},
      {"a local file",
       {true, std::nullopt, true, "/home/u/words.csv"},
       std::filesystem::path("/home/u/words.csv")},
      {"a chooser error", {false, "no portal", false, std::nullopt}, ChoiceProblem{"no portal"}},
      {"an error cut at its first byte that is not UTF-8",
       {false, "bad \xe2\x80 name", false, std::nullopt},
       ChoiceProblem{"bad "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chosen_path(c.answer), c.expected);
  }
}

}  // namespace
}  // namespace hoana::linux_settings::pages::custom_dictionary
