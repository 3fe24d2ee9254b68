// The next-word route through the entry: predictions from the dictionary alone before the
// user data is open, then with the user's own word pairs, which selected words teach.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/dispatch/context.h"
#include "engine/dispatch/tests/entry.h"
#include "engine/lexicon/tests/test_files.h"
#include "engine/log/log.h"
#include "engine/nextword/handle.h"
#include "engine/userdata/handle.h"
#include "tools/dictwriter/fixture_set.h"

namespace hoana::dispatch {
namespace {

using testing::answer;

// The head of a request: generation 1 and the tl input mode. Requests that share it stay in one
// input context, so the engine's selected word lasts from one call to the next.
const std::string kTl = "generation: 1 config_snapshot { input_mode: \"tl\" } ";
// Every dictionary source the tests turn on. A source left out is off: with kautian alone, only 飯
// comes back.
const std::string kAll =
    "toggles { kautian: true hoanatv: true ihoana: true sitbut: true taihoa: true taijit: true "
    "kungge: true stti: true khpoo: true }";

// Installs the fixture set, whose associations give 食 (tsia̍h) the continuations 飯 10,
// 茶 8 and 水 5, each of another source.
class NextWordRoute : public ::testing::Test {
 protected:
  // Writes the fixture into the test's own directory, then installs it through the same entry the
  // tests use. A fatal failure here makes gtest skip the test body, so no test runs against a
  // half-installed dictionary.
  void SetUp() override {
    const auto written = dictwriter::write_fixture_set(
        SOWLAN_SOURCE_DIR "/engine/lexicon/tests/fixtures/service_set.txt", dict_.path());
    ASSERT_TRUE(written.has_value()) << written.error();
    const engine::Response installed =
        answer("lexicon { install { trie_path: \"" + (dict_ / "dictionary.fst").string() +
               "\" dictionary_bin_path: \"" + (dict_ / "dictionary.bin").string() +
               "\" association_bin_path: \"" + (dict_ / "association.bin").string() + "\" } }");
    ASSERT_EQ(installed.error(), engine::ERROR_CODE_OK);
  }

  // Sends one next-word method under the given head. The fixed id 3 lets the tests check that the
  // answer carries the request's id, even for a refusal.
  static engine::Response nextword(const std::string& method, const std::string& head = kTl) {
    return answer(head + "id: 3 nextword { " + method + " }");
  }

  // Asks what follows 食 at 1000500, half a second after the tests select it at 1000000. The checks
  // are EXPECT because gtest's ASSERT needs a void function; when there is no filter, the caller
  // gets an empty default one and its own counts fail.
  static engine::FilterResult predict(std::uint64_t generation, const std::string& extra) {
    const engine::Response response =
        nextword("predict_next { word: \"食\" roman: \"tsia̍h\" query_generation: " +
                 std::to_string(generation) + " now_ms: 1000500 " + extra + " }");
    EXPECT_EQ(response.error(), engine::ERROR_CODE_OK);
    EXPECT_TRUE(response.nextword().has_filter()) << protos::to_text(response, true);
    return response.nextword().filter();
  }

  lexicon::testing::TempDir dict_;
};

TEST_F(NextWordRoute, BeforeTheUserDataIsOpenTheDictionaryAlonePredicts) {
  log::ScopedCapture capture;
  const engine::Response decided = nextword(
      R"(word_selected { text: "食" roman: "tsia̍h" trigger_prediction: true
                         input { now_ms: 1000000 } })");
  EXPECT_EQ(decided.id(), 3u);
  ASSERT_EQ(decided.error(), engine::ERROR_CODE_OK);
  // Counted from whatever the process's engine went through before.
  const std::uint64_t g = decided.nextword().decide().current_generation();

  const engine::FilterResult all = predict(g, "limit: 5 " + kAll);
  ASSERT_EQ(all.predictions_size(), 3);
  // In tl mode the text is the reading and the subtitle is the Han text. The dictionary's own
  // scores 10, 8 and 5 give the order.
  EXPECT_EQ(all.predictions(0).text(), "pn̄g");
  EXPECT_EQ(all.predictions(0).subtitle(), "飯");
  EXPECT_EQ(all.predictions(0).score(), 10.0);
  EXPECT_EQ(all.predictions(1).subtitle(), "茶");
  EXPECT_EQ(all.predictions(2).subtitle(), "水");
  // Sources follow the toggles; none at all predicts nothing.
  const engine::FilterResult kautian = predict(g, "toggles { kautian: true }");
  ASSERT_EQ(kautian.predictions_size(), 1);
  EXPECT_EQ(kautian.predictions(0).subtitle(), "飯");
  EXPECT_EQ(predict(g, "").predictions_size(), 0);
  // Empty because no source is on, which must be told apart from empty because the generation is
  // old.
  EXPECT_FALSE(predict(g, "").was_stale());
  // The limit cuts the list; an old generation is stale.
  EXPECT_EQ(predict(g, "limit: 1 " + kAll).predictions_size(), 1);
  // Only the generation differs from the calls above. Predicting does not advance it, so g stays
  // current through all of them.
  EXPECT_TRUE(predict(g - 1, kAll).was_stale());
  // An empty word: an empty, current list.
  const engine::Response empty = nextword("predict_next { query_generation: " + std::to_string(g) +
                                          " now_ms: 1 " + kAll + " }");
  EXPECT_EQ(empty.error(), engine::ERROR_CODE_OK);
  // The filter must be present though it is empty, so that the caller can tell an empty list from
  // a refusal.
  EXPECT_TRUE(empty.nextword().has_filter());
  EXPECT_EQ(empty.nextword().filter().predictions_size(), 0);
  EXPECT_FALSE(empty.nextword().filter().was_stale());

  // Refusals leave the engine as it was.
  for (
      const std::string method :
      {"", R"(word_selected { text: "食" })",
       R"(filter_predictions { raw { hanji: "飯" tl: "pn̄g" count: 1 source: 7 } query_generation: 2 })"}) {
    // In turn: no method at all, a selection without its input, and a raw prediction whose source
    // is 7. Each must fail with its id kept and no payload.
    SCOPED_TRACE(method);
    const engine::Response refused = nextword(method);
    EXPECT_EQ(refused.id(), 3u);
    EXPECT_EQ(refused.error(), engine::ERROR_CODE_FAIL_INVARIANT);
    EXPECT_EQ(refused.payload_case(), engine::Response::PAYLOAD_NOT_SET);
  }
  const auto failed = capture.events("nextword dispatch failed");
  // The capture began before the first request, so exactly three events also shows that the
  // accepted requests logged no failure. They come in loop order, which makes failed[1] the
  // selection without input.
  ASSERT_EQ(failed.size(), 3u);
  EXPECT_EQ(*failed[1].field("error"), "intent missing decision input");
  EXPECT_EQ(failed[1].level, log::Level::Warn);
  // Changing the visibility serves as a probe: its answer reports the generation and the last word
  // without selecting anything.
  const engine::Response state = nextword("set_predictions_visible { visible: true }");
  EXPECT_EQ(state.nextword().decide().current_generation(), g);
  EXPECT_EQ(state.nextword().decide().last_selected_word(), "食");
  // Another input context: the context is forgotten first.
  const engine::Response other =
      nextword("set_predictions_visible { visible: true }", "generation: 12345 ");
  // The generation moves by one, so lists asked for under g become stale along with the forgotten
  // word. This has to come after the check above, which needs the old context.
  EXPECT_EQ(other.nextword().decide().current_generation(), g + 1);
  EXPECT_EQ(other.nextword().decide().last_selected_word(), "");
}

TEST_F(NextWordRoute, OpenStoresLearnPairsAndPredictThem) {
  lexicon::testing::TempDir user;
  ASSERT_EQ(answer("user_data { open { directory: \"" + user.path().string() + "\" } }").error(),
            engine::ERROR_CODE_OK);
  // Sets 食 as the word that the next selection continues from.
  ASSERT_EQ(
      nextword(R"(word_selected { text: "食" roman: "tsia̍h" input { now_ms: 1000000 } })").error(),
      engine::ERROR_CODE_OK);
  // Preceding words teach pairs too: 食 → 茶 → 好 → 飯 within the window.
  ASSERT_EQ(nextword(R"(word_selected { text: "飯" roman: "pn̄g" input { now_ms: 1005000 }
                        preceding { text: "茶" roman: "tê" } preceding { text: "好" roman: "hó" } })")
                .error(),
            engine::ERROR_CODE_OK);
  // One millisecond later 飯 is selected again with no preceding words, which teaches 飯 → 飯: a word
  // may follow itself.
  const engine::Response last =
      nextword(R"(word_selected { text: "飯" roman: "pn̄g" input { now_ms: 1005001 } })");
  ASSERT_EQ(last.error(), engine::ERROR_CODE_OK);
  const std::uint64_t g = last.nextword().decide().current_generation();
  auto stores = userdata::handle::UserDataHandle::instance().stores();
  ASSERT_TRUE(stores);
  // Learned pairs reach the tables through a queue, so the reads below must wait until it is
  // empty.
  ASSERT_TRUE(stores->drain(std::chrono::seconds(10)));
  const auto following = stores->association->rows_following("食", "tsia̍h", 10);
  ASSERT_TRUE(following.has_value());
  // Just 茶: the preceding words stand between 食 and 飯, so no pair skips over them to join the two
  // directly.
  ASSERT_EQ(following->size(), 1u);
  EXPECT_EQ((*following)[0].next_word, "茶");
  const auto after_rice = stores->association->rows_following("飯", "pn̄g", 10);
  ASSERT_TRUE(after_rice.has_value());
  ASSERT_EQ(after_rice->size(), 1u);
  EXPECT_EQ((*after_rice)[0].next_word, "飯");

  // The user's 茶 (last used by the store's clock, ahead of the request's) scores 300 + 50,
  // plus the dictionary's 8; the dictionary's 飯 and 水 follow.
  const engine::FilterResult predicted = predict(g, "limit: 5 " + kAll);
  // Three and not four: 茶 from the user and 茶 from the dictionary become one prediction with their
  // scores added, 350 + 8 = 358, which lifts it above 飯 with 10.
  ASSERT_EQ(predicted.predictions_size(), 3);
  EXPECT_EQ(predicted.predictions(0).subtitle(), "茶");
  EXPECT_EQ(predicted.predictions(0).score(), 358.0);
  EXPECT_EQ(predicted.predictions(1).subtitle(), "飯");
  // Without dictionary sources the user's rows still come.
  const engine::FilterResult own = predict(g, "");
  ASSERT_EQ(own.predictions_size(), 1);
  EXPECT_EQ(own.predictions(0).score(), 350.0);
}

TEST_F(NextWordRoute, TheDictionarysContinuationsRankEveryListAfterTheWord) {
  const ranking::context::ContextRanks ranks =
      *context::bundled_ranks(nextword::api::ContextWord{"食", "tsia̍h"});
  for (const auto& [word, reading] :
       {std::pair{"飯", "pn̄g"}, std::pair{"茶", "tê"}, std::pair{"水", "tsuí"}}) {
    // The scores 10, 8 and 5 play no part here: each continuation gets the same rank.
    EXPECT_EQ(ranks.rank(word, reading), context::kContinuationRank) << word;
  }
  EXPECT_EQ(ranks.rank("物", "mi̍h"), ranking::context::kNeutralRank);
  // Without a context word the ranks are empty but not null, so they can be read without a check.
  EXPECT_TRUE(context::bundled_ranks(std::nullopt)->by_display.empty());
}

TEST_F(NextWordRoute, AFaultInTheEngineIsAnsweredAndTheEngineReset) {
  const engine::Response first =
      nextword(R"(word_selected { text: "食" roman: "tsia̍h" input { now_ms: 1 } })");
  ASSERT_EQ(first.error(), engine::ERROR_CODE_OK);
  const std::uint64_t g = first.nextword().decide().current_generation();
  engine::Response faulted;
  // Throws from inside the engine's run, under the guard that turns an exception into a serialized
  // answer. Were the exception swallowed on the way, the empty string would parse as a default
  // message and the error check below would fail.
  ASSERT_TRUE(faulted.ParseFromString(detail::guarded([] {
    (void)nextword::handle::EngineHandle::instance().run(
        1,
        [](nextword::api::Engine&)
            -> std::expected<nextword::api::Answer, nextword::api::NextWordError> {
          throw std::logic_error("fault");
        });
    return std::string();
  })));
  EXPECT_EQ(faulted.error(), engine::ERROR_CODE_FAIL_INTERNAL);
  const engine::Response next = nextword("set_predictions_visible { visible: true }");
  EXPECT_EQ(next.error(), engine::ERROR_CODE_OK);
  // The reset drops the selected word and moves the generation on by one instead of starting it
  // over, so g is not taken for current afterwards.
  EXPECT_EQ(next.nextword().decide().current_generation(), g + 1);
  EXPECT_EQ(next.nextword().decide().last_selected_word(), "");
}

}  // namespace
}  // namespace hoana::dispatch
