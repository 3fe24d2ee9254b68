/*
 * Pins how the display language setting is stored, read back and resolved to a concrete language.
 * Unknown stored names give no value, while an automatic choice is settled from the locale, with
 * Hanji as the fallback.
 */
#include "desktop/core/strings/display_language.h"

#include <gtest/gtest.h>

namespace hoana::desktop_core::strings {
namespace {

TEST(DisplayLanguage, StoredNamesReadBack) {
  // Indexed by the enum's numeric value, so the order must match the enum, and a language added
  // without a name here would read past the array.
  const std::string_view names[] = {"system", "hanji", "tailo", "poj", "ja", "en"};
  for (const DisplayLanguage language : kDisplayLanguages) {
    const std::string_view name = names[static_cast<std::size_t>(language)];
    EXPECT_EQ(stored_name(language), name);
    EXPECT_EQ(from_stored_name(name), language);
  }
  EXPECT_EQ(from_stored_name(""), std::nullopt);
  EXPECT_EQ(from_stored_name("EN"), std::nullopt);
  EXPECT_EQ(from_stored_name("english"), std::nullopt);
}

TEST(DisplayLanguage, ResolveAutomaticReadsTheLanguageCode) {
  struct Case {
    std::string_view locale;
    DisplayLanguage expected;
  };
  // Case is ignored and the code ends at a hyphen or underscore, so ja_JP.UTF-8 is Japanese but
  // ja.UTF-8 falls back to Hanji. The code must match whole: eng is not en.
  const Case cases[] = {
      {"ja", DisplayLanguage::Japanese},
      {"JA_jp", DisplayLanguage::Japanese},
      {"ja_JP.UTF-8", DisplayLanguage::Japanese},
      {"en-GB", DisplayLanguage::English},
      {"en_US.UTF-8", DisplayLanguage::English},
      {"EN", DisplayLanguage::English},
      {"eng", DisplayLanguage::Hanji},
      {"", DisplayLanguage::Hanji},
      {"_JP", DisplayLanguage::Hanji},
      {"ja.UTF-8", DisplayLanguage::Hanji},
      {"zh_TW.UTF-8", DisplayLanguage::Hanji},
      {"nan_TW", DisplayLanguage::Hanji},
      {"C.UTF-8", DisplayLanguage::Hanji},
      {"POSIX", DisplayLanguage::Hanji},
      {"C", DisplayLanguage::Hanji},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(resolve_automatic(c.locale), c.expected);
  }
}

TEST(DisplayLanguage, EffectiveKeepsAConcreteLanguage) {
  // The locale counts only for Automatic.
  EXPECT_EQ(effective(DisplayLanguage::Poj, "en_US"), DisplayLanguage::Poj);
  EXPECT_EQ(effective(DisplayLanguage::Automatic, "en_US"), DisplayLanguage::English);
  EXPECT_EQ(effective(DisplayLanguage::Automatic, "zh_TW"), DisplayLanguage::Hanji);
}

}  // namespace
}  // namespace hoana::desktop_core::strings
