// Leaving a context: another input method, a reset, focus out.
#include <gtest/gtest.h>

#include "linux/fcitx5/tests/fcitx5_harness.h"

namespace fcitx::hoana::testing {
namespace {

// Uses the commit form of the text, which leaves out segments flagged as not to be committed, so
// the result is what Fcitx5 itself would commit from the client preedit.
std::string client_preedit(Harness& harness) {
  return harness.panel().clientPreedit().toStringForCommit();
}

TEST(Fcitx5Focus, switching_input_method_commits_only_a_client_preedit) {
  struct Case {
    const char* name;
    CapabilityFlags capabilities;
    bool commits;
  };
  const Case cases[] = {{"client preedit", CapabilityFlag::Preedit, true},
                        {"panel preedit", CapabilityFlag::NoFlag, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness harness({.capabilities = c.capabilities});
    harness.keys("t s i a h 8");
    const std::string shown = client_preedit(harness);
    // Checks the setup of each row: without the Preedit capability the composition sits in the
    // panel's own preedit, so the client's is empty.
    EXPECT_EQ(shown.empty(), !c.commits);

    // The last argument makes the switch local to this context.
    harness.instance().setCurrentInputMethod(&harness.context(), "keyboard-us", true);
    ASSERT_EQ(harness.instance().inputMethod(&harness.context()), "keyboard-us");
    // At most one commit is allowed, equal to the text read before the switch. A second entry
    // would mean the composition had been committed twice.
    EXPECT_EQ(harness.takeCommits(),
              c.commits ? std::vector<std::string>{shown} : std::vector<std::string>{});
    EXPECT_TRUE(client_preedit(harness).empty());
    EXPECT_EQ(harness.panel().candidateList(), nullptr);
  }
}

TEST(Fcitx5Focus, a_reset_drops_the_composition_without_a_commit) {
  Harness harness({.capabilities = CapabilityFlag::Preedit});
  harness.keys("t s i a h 8 p n g 7");
  // Without a composition to drop, the checks after the reset would pass for nothing.
  ASSERT_FALSE(client_preedit(harness).empty());
  harness.context().reset();
  EXPECT_TRUE(harness.takeCommits().empty());
  EXPECT_TRUE(client_preedit(harness).empty());
  EXPECT_EQ(harness.panel().candidateList(), nullptr);
  // Nothing is left to commit.
  EXPECT_FALSE(harness.key("space"));
  EXPECT_TRUE(harness.takeCommits().empty());
}

TEST(Fcitx5Focus, focus_out_ends_the_session_after_fcitx5_commits_the_client_preedit) {
  Harness harness({.capabilities = CapabilityFlag::Preedit});
  harness.keys("t s i a h 8 p n g 7");
  // Must be read before focus out, which clears the text.
  const std::string shown = client_preedit(harness);
  ASSERT_FALSE(shown.empty());
  harness.context().focusOut();
  // Exactly one entry: Fcitx5 makes this commit, so the addon's own end of session must add none.
  EXPECT_EQ(harness.takeCommits(), std::vector<std::string>{shown});
  harness.context().focusIn();
  // Had the composition survived, Space would be handled here and commit the word a second time.
  EXPECT_FALSE(harness.key("space"));
  EXPECT_TRUE(harness.takeCommits().empty());
  // The next word starts afresh.
  harness.keys("t s i a h 8 p n g 7 space");
  EXPECT_EQ(harness.takeCommits(), std::vector<std::string>{"食飯"});
}

}  // namespace
}  // namespace fcitx::hoana::testing
