/*
 * Tests the owner of the engine, EngineHandle, which runs requests one at a time and decides when
 * the stored context is forgotten. The number passed with each request is the caller's own
 * generation; a change in it resets the context before the request runs, and state() shows the
 * engine's separate generation counter. The tests also cover the context snapshot, recovery after
 * an exception, and use from several threads.
 */
#include "engine/nextword/handle.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/nextword/tests/messages.h"
#include "protos/common.pb.h"

namespace hoana::nextword {
namespace {

using handle::EngineHandle;
using testing::request;

const engine::AppConfig kConfig;

// The reading is tsia̍h whatever the text is, so expected pairs and snapshots carry it for 飯 as
// well.
engine::NextWordRequest selected(const std::string& text, std::int64_t now_ms) {
  return request("word_selected { text: \"" + text +
                 "\" roman: \"tsia̍h\" input { now_ms: " + std::to_string(now_ms) + " } }");
}

TEST(Handle, AChangeOfGenerationForgetsTheContextFirst) {
  EngineHandle handle;
  const auto visible = request("set_predictions_visible { visible: true }");
  // A first request with caller generation 0 is no change, so the engine's counter stays at 0.
  auto answer = handle.handle(visible, kConfig, 0);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->decide().current_generation(), 0u);
  ASSERT_TRUE(handle.handle(selected("食", 100), kConfig, 0).has_value());
  EXPECT_EQ(handle.state().generation, 1u);
  // The same generation again: the context stays.
  answer = handle.handle(visible, kConfig, 0);
  EXPECT_EQ(answer->decide().last_selected_word(), "食");
  // Another generation: forgotten before the request, and that stays when the request fails.
  const auto refused = handle.handle(request("reset_all { }"), kConfig, 7);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), api::NextWordError::MissingDecisionInput);
  const api::Engine after = handle.state();
  EXPECT_EQ(after.generation, 2u);
  EXPECT_FALSE(after.last_selected_word.has_value());
  EXPECT_FALSE(after.predictions_visible);
  // 7 is now the known number, so nothing is forgotten again and the counter stays at 2.
  EXPECT_EQ(handle.handle(visible, kConfig, 7)->decide().current_generation(), 2u);
}

TEST(Handle, RecordingAnswersThePairs) {
  EngineHandle handle;
  ASSERT_TRUE(handle.handle_recording(selected("食", 100), kConfig, 0).has_value());
  // The context lives in the handle between calls: the second word, 100 ms later, pairs with the
  // first.
  const auto answer = handle.handle_recording(selected("飯", 200), kConfig, 0);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->pairs, (std::vector<api::Association>{{"食", "tsia̍h", "飯", "tsia̍h"}}));
}

// The snapshot follows the same window as pairing: 59999 - 50000 = 9999 is still inside, 10000 is
// not, and a clock before the selection finds nothing.
TEST(Handle, TheContextSnapshotLastsThePairingWindow) {
  EngineHandle handle;
  EXPECT_EQ(handle.context_snapshot(0), std::nullopt);
  ASSERT_TRUE(handle.handle(selected("食", 50000), kConfig, 0).has_value());
  struct Case {
    std::uint64_t now_ms;
    bool present;
  };
  const Case cases[] = {{50000, true}, {59999, true}, {60000, false}, {49999, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now_ms);
    EXPECT_EQ(handle.context_snapshot(c.now_ms),
              c.present ? std::optional(api::ContextWord{"食", "tsia̍h"}) : std::nullopt);
  }
  ASSERT_TRUE(
      handle.handle(request(R"(backspace { last_char: "飯" input { now_ms: 70000 } })"), kConfig, 0)
          .has_value());
  // The word set by backspace has no reading, which the snapshot gives as an empty string.
  EXPECT_EQ(handle.context_snapshot(70001), (api::ContextWord{"飯", ""}));
  // One selection and one backspace; taking snapshots does not raise the counter.
  EXPECT_EQ(handle.state().generation, 2u);
}

// An exception halfway through a change must not leave a half-written context behind. The handle
// resets the engine, passes the exception on and can still be used.
TEST(Handle, AFaultResetsTheEngineAndLaterRequestsAreServed) {
  EngineHandle handle;
  ASSERT_TRUE(handle.handle(selected("食", 100), kConfig, 0).has_value());
  ASSERT_TRUE(
      handle.handle(request("set_predictions_visible { visible: true }"), kConfig, 0).has_value());
  EXPECT_THROW(
      handle.run(0,
                 [](api::Engine& engine) -> std::expected<api::Answer, api::NextWordError> {
                   engine.last_selected_word = "half";
                   throw std::logic_error("fault");
                 }),
      std::logic_error);
  const api::Engine after = handle.state();
  EXPECT_FALSE(after.last_selected_word.has_value());
  EXPECT_FALSE(after.predictions_visible);
  // The selection made it 1 and the reset 2, so predictions asked for before the fault count as
  // stale.
  EXPECT_EQ(after.generation, 2u);
  const auto next = handle.handle(selected("飯", 200), kConfig, 0);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->decide().current_generation(), 3u);
  EXPECT_EQ(handle.context_snapshot(200), (api::ContextWord{"飯", "tsia̍h"}));
}

TEST(Handle, RequestsFromSeveralThreadsAreSerialised) {
  EngineHandle handle;
  constexpr int kThreads = 4;
  constexpr int kRequests = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The handle is shared by reference and outlives the threads, which are joined below; t is
    // copied because the loop goes on changing it.
    threads.emplace_back([&handle, t] {
      for (int i = 0; i < kRequests; ++i) {
        (void)handle.handle(selected("食", 1000 * t + i), kConfig, 0);
        (void)handle.context_snapshot(static_cast<std::uint64_t>(1000 * t + i));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Each selection raises the counter by exactly one, whatever order the clocks arrive in, so 4 *
  // 200 = 800 shows that no update was lost.
  EXPECT_EQ(handle.state().generation, static_cast<std::uint64_t>(kThreads * kRequests));
}

}  // namespace
}  // namespace hoana::nextword
