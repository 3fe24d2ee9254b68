/*
 * Checks where the user's directories, the dictionaries and the installed files are looked for.
 * The user tests put a row's HOME and XDG variables in place through apply, then compare
 * UserDirectories::resolve with config_directory and data_directory, which have to agree with it.
 * The remaining tests cover xdg_base with a variable of their own, the SOWLAN_DATA_DIR override
 * and the paths built from an install prefix.
 */
#include "linux/platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "linux/platform/tests/environment.h"

namespace hoana::linux_platform::paths {
namespace {

// The environment a case runs in; nullopt leaves the variable unset. Each test is its own process,
// so changing the environment here touches no other test.
struct Environment {
  std::optional<std::string> home;
  std::optional<std::string> config_home;
  std::optional<std::string> data_home;
};

using testing::set_or_clear;

void apply(const Environment& environment) {
  set_or_clear("HOME", environment.home);
  set_or_clear("XDG_CONFIG_HOME", environment.config_home);
  set_or_clear("XDG_DATA_HOME", environment.data_home);
}

TEST(UserDirectories, ResolveFollowsXdgThenHome) {
  struct Case {
    const char* name;
    Environment environment;
    std::optional<std::string> config;
    std::optional<std::string> data;
  };
  const Case cases[] = {
      {"home only", {"/h", {}, {}}, "/h/.config/sowlan", "/h/.local/share/sowlan"},
      {"absolute xdg wins", {"/h", "/c", "/d"}, "/c/sowlan", "/d/sowlan"},
      {"relative xdg ignored",
       {"/h", "rel/config", "rel/data"},
       "/h/.config/sowlan",
       "/h/.local/share/sowlan"},
      {"empty xdg ignored", {"/h", "", ""}, "/h/.config/sowlan", "/h/.local/share/sowlan"},
      {"no home, both xdg absolute", {{}, "/c", "/d"}, "/c/sowlan", "/d/sowlan"},
      {"no home, data missing", {{}, "/c", {}}, {}, {}},
      {"no home, config relative", {{}, "c", "/d"}, {}, {}},
      {"empty home", {"", {}, {}}, {}, {}},
      {"nothing set", {{}, {}, {}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apply(c.environment);
    const auto directories = UserDirectories::resolve();
    // The two directories resolve together or not at all: with no HOME, "/c" for config and
    // nothing for data, even config_directory gives none. Each row thus expects both paths or
    // neither, and checking config here speaks for data too.
    ASSERT_EQ(directories.has_value(), c.config.has_value());
    EXPECT_EQ(config_directory(),
              c.config ? std::optional<std::filesystem::path>(*c.config) : std::nullopt);
    EXPECT_EQ(data_directory(),
              c.data ? std::optional<std::filesystem::path>(*c.data) : std::nullopt);
    // The assertion above has already tied this to c.config, so both expected values exist here
    // and can be dereferenced.
    if (directories) {
      EXPECT_EQ(directories->config, *c.config);
      EXPECT_EQ(directories->data, *c.data);
    }
  }
}

TEST(UserDirectories, XdgBaseTakesAnyVariable) {
  apply({"/h", {}, {}});
  ::setenv("SOWLAN_TEST_BASE", "/abs", 1);
  // An absolute value comes back as it is; the second argument is used only for the fallback under
  // HOME.
  EXPECT_EQ(xdg_base("SOWLAN_TEST_BASE", ".x"), std::filesystem::path("/abs"));
  ::setenv("SOWLAN_TEST_BASE", "relative", 1);
  EXPECT_EQ(xdg_base("SOWLAN_TEST_BASE", ".x"), std::filesystem::path("/h/.x"));
  ::unsetenv("HOME");
  // The variable still holds "relative", so without HOME there is no base left to fall back on.
  EXPECT_EQ(xdg_base("SOWLAN_TEST_BASE", ".x"), std::nullopt);
}

// An empty value counts as unset and gives the shipped directory. Unlike the XDG variables, a
// relative value is accepted here.
TEST(UserDirectories, DictionariesDirectoryFromSowlanDataDir) {
  struct Case {
    std::optional<std::string> value;
    std::string expected;
  };
  const Case cases[] = {
      {{}, "/usr/share/sowlan/dictionaries"},
      {"", "/usr/share/sowlan/dictionaries"},
      {"/tmp/data", "/tmp/data/dictionaries"},
      // Used unchanged: no existence check, no making it absolute.
      {"rel", "rel/dictionaries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    set_or_clear("SOWLAN_DATA_DIR", c.value);
    EXPECT_EQ(dictionaries_directory(), std::filesystem::path(c.expected));
  }
}

TEST(UserDirectories, InstallLayoutIsFixed) {
  const auto shipped = InstallLayout::shipped();
  EXPECT_EQ(shipped.prefix(), "/usr");
  EXPECT_EQ(shipped.share_directory(), "/usr/share/sowlan");
  EXPECT_EQ(shipped.dictionaries_directory(), "/usr/share/sowlan/dictionaries");
  EXPECT_EQ(shipped.settings_binary(), "/usr/bin/sowlan-settings");
  EXPECT_EQ(settings_binary(), "/usr/bin/sowlan-settings");
  // The prefix is the only part that varies: "/opt/s" gets the same "share/sowlan/dictionaries"
  // tail as "/usr".
  EXPECT_EQ(InstallLayout("/opt/s").dictionaries_directory(), "/opt/s/share/sowlan/dictionaries");
}

}  // namespace
}  // namespace hoana::linux_platform::paths
