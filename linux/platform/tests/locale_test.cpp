/*
 * Pins how a POSIX locale name turns into a language tag and which environment variable supplies
 * that name. The first table calls tag_of directly; the other two tests go through system_locale,
 * which reads LC_ALL, LC_MESSAGES and LANG. Those tests set or clear all three variables before
 * each check, since a value left from an earlier row would decide the next one.
 */
#include "linux/platform/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "linux/platform/tests/environment.h"

namespace hoana::linux_platform::locale {
namespace {

// The part from "." or "@" on is cut and "_" becomes "-", with letter case kept. "C" counts only
// as the whole name, so "Cx" stays a tag.
TEST(SystemLocale, TagOf) {
  struct Case {
    const char* value;
    const char* tag;
  };
  const Case cases[] = {
      {"zh_TW.UTF-8", "zh-TW"},
      {"en_US@euro", "en-US"},
      {"ja_JP", "ja-JP"},
      {"C.UTF-8", ""},
      {"C", ""},
      {"POSIX", ""},
      {"Cx", "Cx"},
      {"nan_TW@latin", "nan-TW"},
      {"zh_Hant_TW.UTF-8", "zh-Hant-TW"},
      {"EN_us", "EN-us"},
      {"", ""},
      {".UTF-8", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(tag_of(c.value), c.tag);
  }
}

TEST(SystemLocale, FirstNonEmptyVariableDecides) {
  struct Case {
    const char* name;
    std::optional<std::string> lc_all;
    std::optional<std::string> lc_messages;
    std::optional<std::string> lang;
    std::string expected;
  };
  const Case cases[] = {
      {"LC_ALL=C hides LANG", "C", {}, "zh_TW.UTF-8", ""},
      {"empty LC_ALL, no LC_MESSAGES", "", {}, "zh_TW.UTF-8", "zh-TW"},
      {"LC_MESSAGES before LANG", {}, "ja_JP.UTF-8", "zh_TW.UTF-8", "ja-JP"},
      {"LC_ALL before all", "en_US@euro", "ja_JP", "zh_TW", "en-US"},
      {"none set", {}, {}, {}, ""},
      {"all empty", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::set_or_clear("LC_ALL", c.lc_all);
    testing::set_or_clear("LC_MESSAGES", c.lc_messages);
    testing::set_or_clear("LANG", c.lang);
    EXPECT_EQ(system_locale(), c.expected);
  }
}

TEST(SystemLocale, InvalidUtf8BecomesReplacement) {
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANG", "x\xff_TW.UTF-8", 1);
  // The byte FF cannot occur in UTF-8, so it alone becomes U+FFFD, written EF BF BD.
  EXPECT_EQ(system_locale(), "x\xEF\xBF\xBD-TW");
}

}  // namespace
}  // namespace hoana::linux_platform::locale
