/*
 * Checks which problem the banner names when one, both or neither is present, and that its title
 * changes with the display language while the detail stays as given.
 */
#include "linux/settings/banner_text.h"

#include <gtest/gtest.h>

namespace hoana::linux_settings::window {
namespace {

using desktop_core::strings::DisplayLanguage;

TEST(SettingsBanner, SettingsProblemWinsOverUserDataProblem) {
  EXPECT_EQ(problem_banner_text(DisplayLanguage::English, "HOME / XDG_CONFIG_HOME",
                                "HOME / XDG_DATA_HOME"),
            "Could Not Save the Settings \u2014 HOME / XDG_CONFIG_HOME");
  // With no settings problem, the second argument supplies both the title and the detail.
  EXPECT_EQ(problem_banner_text(DisplayLanguage::English, std::nullopt,
                                "could not create /x: Permission denied"),
            "Could Not Read the Custom Dictionary \u2014 could not create /x: Permission denied");
  EXPECT_EQ(problem_banner_text(DisplayLanguage::English, std::nullopt, std::nullopt),
            std::nullopt);
}

TEST(SettingsBanner, TitlesFollowTheDisplayLanguage) {
  const auto hanji = problem_banner_text(DisplayLanguage::Hanji, "x", std::nullopt);
  // Stops here on an empty result, since the next lines dereference it.
  ASSERT_TRUE(hanji);
  EXPECT_TRUE(hanji->ends_with(" \u2014 x"));
  // Both texts share the detail "x", so a difference can only come from the title.
  EXPECT_NE(*hanji, *problem_banner_text(DisplayLanguage::English, "x", std::nullopt));
  EXPECT_EQ(link_failure_text(DisplayLanguage::English, "https://example.org/a?b&c"),
            "Could Not Open the Page \u2014 https://example.org/a?b&c");
}

}  // namespace
}  // namespace hoana::linux_settings::window
