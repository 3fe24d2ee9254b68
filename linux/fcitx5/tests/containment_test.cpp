// Failures stay inside the addon: a throw under an override, a corrupt settings file. (Missing
// dictionaries need a process of their own: the lexicon is installed once per process; see
// tools/hoana-fcitx5-type's tests.)
#include <fcitx/statusarea.h>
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

// The addon as it is when the runtime cannot be built: no runtime, so no session handle.
class NoRuntimeFactory final : public AddonFactory {
 public:
  AddonInstance* create(AddonManager* manager) override {
    return new Engine(manager->instance(), nullptr);
  }
};

TEST(Fcitx5Containment, without_a_runtime_or_a_handle_keys_pass_and_the_rest_does_nothing) {
  NoRuntimeFactory factory;
  Harness harness({.capabilities = CapabilityFlag::Preedit, .factory = &factory});
  Engine& engine = harness.engine();
  ASSERT_EQ(engine.runtime(), nullptr);
  ASSERT_EQ(harness.state().handle(), nullptr);
  harness.takeCounts();

  for (const char* key : {"t", "s", "i", "a", "h", "8", "space", "Escape"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(harness.key(key));
  }
  State& state = harness.state();
  state.navigate(kNavigatePageDown);
  state.click(0);
  state.menuActivate("toggleRomanization");
  state.endSession();
  state.replay(nullptr);
  EXPECT_TRUE(harness.takeCommits().empty());
  const UpdateCounts counts = harness.takeCounts();
  EXPECT_EQ(counts.preedit + counts.input_panel + counts.status_area, 0);
  EXPECT_TRUE(harness.panel().clientPreedit().empty());
  EXPECT_EQ(harness.panel().candidateList(), nullptr);

  // No menu, no settings entry, no sub-mode; the status area holds none of another engine's.
  EXPECT_TRUE(engine.menuActions().empty());
  EXPECT_TRUE(harness.context().statusArea().actions(StatusGroup::InputMethod).empty());
  EXPECT_EQ(engine.getConfig(), nullptr);
  const InputMethodEntry* entry = harness.instance().inputMethodEntry(&harness.context());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(engine.subMode(*entry, harness.context()), "");
  EXPECT_EQ(engine.subModeLabelImpl(*entry, harness.context()), "");
  EXPECT_EQ(engine.subModeIconImpl(*entry, harness.context()), "");

  // Leaving the context and coming back.
  harness.context().reset();
  harness.context().focusOut();
  harness.context().focusIn();
  harness.instance().setCurrentInputMethod(&harness.context(), "keyboard-us", true);
  harness.instance().setCurrentInputMethod(&harness.context(), "sowlan", true);
  EXPECT_FALSE(harness.key("t"));
  EXPECT_TRUE(harness.takeCommits().empty());
}

}  // namespace
}  // namespace fcitx::hoana::testing
