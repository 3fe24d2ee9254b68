/*
 * Checks how the handle guards one composition by generation, and what deletes, caret moves and
 * commits do to words already nailed before the raw input. Requests pass through the handle with a
 * generation number: a change under a new number starts from idle, while a query under another
 * number leaves the composition alone. The later tests skip the handle and apply intents to a
 * hand-built engine, comparing the effects as text. They share the process-wide lexicon state,
 * which their fixture clears before each test.
 */
#include "engine/composing/handle.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/composing/steps.h"
#include "engine/composing/tests/key_script.h"
#include "engine/composing/transition.h"
#include "engine/lexicon/handle.h"
#include "protos/common.pb.h"
#include "protos/composing.pb.h"

namespace hoana::composing {
namespace {

engine::ComposingRequest append(const std::string& text) {
  engine::ComposingRequest r;
  r.mutable_append()->set_char_(text);
  return r;
}

engine::AppConfig tl() {
  engine::AppConfig config;
  config.set_input_mode("tl");
  return config;
}

TEST(EngineHandle, AFaultInsideATransitionDropsTheCompositionAndLaterRequestsAreServed) {
  handle::EngineHandle handle;
  ASSERT_TRUE(handle.handle(append("ta"), tl(), 3).has_value());
  // The exception reaches the caller, but the handle keeps generation 3 and replaces the
  // half-changed engine with an idle one.
  EXPECT_THROW(handle.mutate(3,
                             [](api::Engine& engine) -> transition::Outcome {
                               // Half-changed, then failing.
                               engine.state()->raw_input = "half";
                               throw std::runtime_error("fault");
                             }),
               std::runtime_error);
  EXPECT_EQ(handle.generation(), 3u);
  const auto copy = handle.engine_at(3);
  ASSERT_TRUE(copy.has_value());
  EXPECT_FALSE(copy->is_composing());
  const auto next = handle.handle(append("b"), tl(), 3);
  ASSERT_TRUE(next.has_value());
  // Neither "ta" nor "half" is left in front of the new letter.
  EXPECT_EQ(next->preedit().raw_input(), "b");
}

TEST(EngineHandle, UnnailingWithoutNailedSegmentsThrowsInsteadOfStopping) {
  api::Engine engine(api::EngineState{"a", {}, std::nullopt, 1});
  // Called directly with no nailed segments, which breaks its precondition; the failure is an
  // exception a caller can catch, not an abort.
  EXPECT_THROW(transition::unnail_last(engine, {}, "a", false, tl(), nullptr), std::logic_error);
}

TEST(EngineHandle, QueriesOfAnotherGenerationSeeIdleAndChangeNothing) {
  handle::EngineHandle handle;
  ASSERT_TRUE(handle.handle(append("tai"), tl(), 4).has_value());
  EXPECT_FALSE(handle.engine_at(5).has_value());
  engine::ComposingRequest fetch;
  fetch.mutable_fetch_at_pos();
  const auto stale = handle.handle(fetch, tl(), 5);
  ASSERT_TRUE(stale.has_value());
  EXPECT_FALSE(stale->is_composing());
  EXPECT_EQ(stale->preedit().raw_input(), "");
  EXPECT_EQ(handle.generation(), 4u);
  const auto current = handle.handle(fetch, tl(), 4);
  EXPECT_EQ(current->preedit().raw_input(), "tai");
  // A mutation of generation 5 starts from idle, silently.
  const auto fresh = handle.handle(append("a"), tl(), 5);
  EXPECT_EQ(fresh->preedit().raw_input(), "a");
  // No effect reports the dropped "tai": the list holds just what a first letter brings.
  EXPECT_EQ(testing::effects_text(*fresh), "update_preedit(\"a\",1) refresh_candidates");
}

TEST(EngineHandle, AMissingMethodLeavesTheCompositionAndGeneration) {
  handle::EngineHandle handle;
  ASSERT_TRUE(handle.handle(append("ta"), tl(), 2).has_value());
  // The rejected request carries generation 9, yet the handle stays at 2, so a failed request
  // cannot discard the composition.
  EXPECT_FALSE(handle.handle(engine::ComposingRequest(), tl(), 9).has_value());
  EXPECT_EQ(handle.generation(), 2u);
  EXPECT_EQ(handle.engine_at(2)->state()->raw_input, "ta");
}

// Commit texts join words by what the dictionary knows: these read them with none installed,
// whatever the tests before installed.
class Transitions : public ::testing::Test {
 protected:
  void SetUp() override { lexicon::handle::STATE().clear_for_tests(); }
};

// A composition with two picked words nailed before the raw input.
api::Engine nailed_engine(std::string raw, std::string first_typed = "tsiah8") {
  api::NailedSegment first;
  first.text = first.canonical = "食";
  first.typed = first_typed;
  first.association_tl = "tsia̍h";
  first.hanji = "食";
  first.end = first.typed.size();
  first.picked = true;
  first.syllable_count = 1;
  // Copied for the shared fields; whatever differs must be overwritten below.
  api::NailedSegment second = first;
  second.text = second.canonical = "飯";
  second.typed = "png7";
  // With no reading here, later contexts name this word by its typed "png7".
  second.association_tl = "";
  second.hanji = "飯";
  second.start = first.end;
  // The 4 is the byte length of "png7": after "tsiah8" the word covers 6 to 10.
  second.end = second.start + 4;
  // Read before `raw` is moved from below.
  const std::size_t caret = raw.size();
  return api::Engine(api::EngineState{std::move(raw), {first, second}, std::nullopt, caret});
}

TEST_F(Transitions, DeletingPastTheRawInputUnnailsTheLastWord) {
  api::Engine engine = nailed_engine("");
  const auto response = engine.apply(api::intent::DeleteBackward{}, tl());
  EXPECT_EQ(response.preedit().raw_input(), "png7");
  EXPECT_EQ(engine.state()->caret, 4u);
  EXPECT_EQ(engine.state()->nailed.size(), 1u);
  // The caret of 6 counts 食, the space and the four UTF-16 units of "pn̄g", whose tone mark is a
  // combining character.
  EXPECT_EQ(testing::effects_text(response),
            "update_preedit(\"食 pn̄g\",6) last_word(\"食\",\"tsia̍h\") refresh_candidates");
}

TEST_F(Transitions, CaretLeftAtTheStartUnnailsOnlyPhoneticInput) {
  api::Engine roman = nailed_engine("a");
  roman.state()->caret = 0;
  EXPECT_EQ(
      testing::effects_text(roman.apply(api::intent::MoveCaret{api::CaretDirection::Left}, tl())),
      "");
  // The mode is still "tl", so the symbols in the typed text, not the setting, decide that the
  // word is unnailed.
  api::Engine phonetic = nailed_engine("ㄚ", "ㄐㄧㄚㆷ˙");
  phonetic.state()->caret = 0;
  const auto response = phonetic.apply(api::intent::MoveCaret{api::CaretDirection::Left}, tl());
  EXPECT_EQ(phonetic.state()->raw_input, "png7ㄚ");
  EXPECT_EQ(phonetic.state()->caret, 0u);
  EXPECT_EQ(response.effect_size(), 3);
}

TEST_F(Transitions, CommitsOfNailedWordsNameThemForTheNextWord) {
  api::Engine raw = nailed_engine("a");
  EXPECT_EQ(testing::effects_text(raw.apply(api::intent::CommitRaw{}, tl())),
            "commit(\"食 飯 a\") clear_candidates reset_context "
            "word_selected(\"a\",\"a\",trigger,\"食\"/\"tsia̍h\",\"飯\"/\"png7\")");
  api::Engine only_nailed = nailed_engine("");
  // Goes through the free function because its outcome also carries the learned phrase. With no
  // raw input, the last nailed word becomes the selected one and only 食 is left as context.
  const auto outcome = transition::apply(only_nailed, api::intent::CommitAsShown{}, tl(), nullptr);
  EXPECT_EQ(testing::effects_text(outcome.response),
            "commit(\"食 飯\") clear_candidates reset_context "
            "word_selected(\"飯\",\"png7\",trigger,\"食\"/\"tsia̍h\")");
  EXPECT_EQ(outcome.learned_phrase, std::nullopt);  // the second word has no reading
  api::Engine typed = nailed_engine("a");
  // The typed keys are joined without spaces, their tone digits shown as marks, and no word is
  // reported as selected.
  EXPECT_EQ(testing::effects_text(typed.apply(api::intent::CommitAsTyped{}, tl())),
            "commit(\"tsia̍hpn̄ga\") clear_candidates reset_context clear_for_new");
}

}  // namespace
}  // namespace hoana::composing
