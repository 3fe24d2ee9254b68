/*
 * Checks how one composing manager is passed between input contexts. A claim by a token that is
 * not the owner raises the generation, empties the composition and reports forget_context; a claim
 * by the owner does none of this. A release counts only when it comes from the owner. The tests
 * keep the reference from the first claim and the rig's call list, and read the effects of later
 * calls through them.
 */
#include "desktop/core/composing/coordinator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/core/composing/tests/composing_fixture.h"
#include "engine/log/log.h"

namespace hoana::desktop_core::composing::coordinator {
namespace {

using testing::install_fixture_dictionary;
using testing::ManagerRig;
using testing::RecordingExecutor;

// Counts only the forget_context reports, so reports caused by typing cannot disturb the numbers.
std::size_t forgets(const ManagerRig& rig) {
  return static_cast<std::size_t>(std::ranges::count_if(
      *rig.calls, [](const auto& call) { return call.kind == "forget_context"; }));
}

TEST(ComposingSessionCoordinator, TwoContextsTypingInTurn) {
  install_fixture_dictionary();
  ManagerRig rig;
  ComposingSessionCoordinator coordinator(rig.make());
  RecordingExecutor executor;
  const ContextToken a{1};
  const ContextToken b{2};

  log::ScopedCapture capture;
  auto& manager = coordinator.claim(a);
  // A new manager stands at 1, so going from no owner to A already counts as a change.
  EXPECT_EQ(manager.generation(), 2u) << "the first claim starts generation 2";
  EXPECT_EQ(forgets(rig), 1u);
  manager.append("t", executor);
  coordinator.claim(a).append("s", executor);
  coordinator.claim(a).append("i", executor);
  // The letters came in through three separate claims, yet all are visible here, because claim
  // hands out the same manager.
  EXPECT_EQ(manager.raw_input(), "tsi");
  EXPECT_EQ(manager.generation(), 2u) << "claims by the owner change nothing";
  EXPECT_EQ(forgets(rig), 1u);

  coordinator.claim(b);
  EXPECT_EQ(coordinator.owner(), b);
  EXPECT_EQ(manager.generation(), 3u);
  EXPECT_EQ(forgets(rig), 2u);
  // The report carries 3 and not 2: the generation is raised before the context is forgotten.
  EXPECT_EQ(rig.calls->back().generation, 3u);
  EXPECT_EQ(manager.raw_input(), "");
  EXPECT_FALSE(manager.is_composing());
  // The engine dropped A's letters when B's first request came with the new generation.
  coordinator.claim(b).append("p", executor);
  EXPECT_EQ(manager.raw_input(), "p");

  // A gets a clean start when it returns; its earlier "tsi" is not restored.
  coordinator.claim(a).append("a", executor);
  EXPECT_EQ(manager.generation(), 4u);
  EXPECT_EQ(manager.raw_input(), "a");
  EXPECT_EQ(forgets(rig), 3u);
  // One record per change of owner: A, B, then A again. The repeated claims wrote none.
  EXPECT_EQ(capture.events("context ownership changed").size(), 3u);
}

TEST(ComposingSessionCoordinator, ReleaseOnlyByTheOwner) {
  ManagerRig rig;
  ComposingSessionCoordinator coordinator(rig.make());
  // With no owner there is nothing to release, so not even a report is made.
  coordinator.release(ContextToken{5});
  EXPECT_TRUE(rig.calls->empty());
  EXPECT_EQ(coordinator.owner(), std::nullopt);

  auto& manager = coordinator.claim(ContextToken{5});
  coordinator.release(ContextToken{6});
  EXPECT_EQ(coordinator.owner(), ContextToken{5});
  // The single call is from the claim; the release by token 6 added nothing.
  EXPECT_EQ(rig.calls->size(), 1u);

  log::ScopedCapture capture;
  coordinator.release(ContextToken{5});
  EXPECT_EQ(coordinator.owner(), std::nullopt);
  // Releasing raises the generation just as a change of owner does, from 2 to 3, and adds one more
  // report.
  EXPECT_EQ(manager.generation(), 3u);
  EXPECT_EQ(rig.calls->size(), 2u);
  const auto released = capture.events("context ownership released");
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(*released.front().field("token"), "ContextToken(5)");
}

TEST(ComposingSessionCoordinator, ForDesktopStartsWithoutAnOwner) {
  auto coordinator = ComposingSessionCoordinator::for_desktop(
      std::make_shared<settings::StaticSettingsProvider>(settings::SettingsDocument()));
  EXPECT_EQ(coordinator.owner(), std::nullopt);
  EXPECT_EQ(coordinator.claim(ContextToken{1}).generation(), 2u);
}

}  // namespace
}  // namespace hoana::desktop_core::composing::coordinator
