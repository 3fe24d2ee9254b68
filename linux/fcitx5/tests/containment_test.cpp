// Failures stay inside the addon: a throw under an override, a corrupt settings file. (Missing
// dictionaries need a process of their own: the lexicon is installed once per process; see
// tools/hoana-fcitx5-type's tests.)
#include <gtest/gtest.h>

#include <stdexcept>

#include "linux/fcitx5/tests/fcitx5_harness.h"

namespace fcitx::hoana::testing {
namespace {

// Fcitx5 ends when an exception leaves an override; here a commit watcher throws under the
// addon's replay.
TEST(Fcitx5Containment, a_throw_under_a_key_lets_the_key_pass_and_typing_goes_on) {
  Harness harness;
  harness.keys("t s i a h 8 p n g 7");
  auto thrower = harness.instance().watchEvent(
      EventType::InputContextCommitString, EventWatcherPhase::PreInputMethod,
      [](Event&) { throw std::runtime_error("a commit watcher failed"); });
  bool accepted = true;
  EXPECT_NO_THROW(accepted = harness.key("space"));
  EXPECT_FALSE(accepted);
  thrower.reset();
  harness.takeCommits();

  harness.keys("t s i a h 8 p n g 7 space");
  EXPECT_EQ(harness.takeCommits(), std::vector<std::string>{"食飯"});
}

TEST(Fcitx5Containment, a_corrupt_settings_file_types_as_the_shipped_settings) {
  Harness harness({.settings_file = "{ not json"});
  harness.keys("t s i a h 8 p n g 7 space");
  EXPECT_EQ(harness.takeCommits(), std::vector<std::string>{"食飯"});
}

}  // namespace
}  // namespace fcitx::hoana::testing
