/*
 * Checks how a composing response is decoded into a plain transition: the preedit's texts and
 * caret, the composing flag and a list of effects. Responses are built by hand, so no engine or
 * bridge is involved. Effects must keep their order, as they are compared with an expected list
 * position by position, and that comparison relies on the equality tested at the end.
 */
#include "desktop/core/engine/transition.h"

#include <gtest/gtest.h>

#include "protos/composing.pb.h"

namespace hoana::desktop_core::engine::transition {
namespace {

namespace proto = hoana::engine;

TEST(ComposingTransition, AnswerWithoutPreeditDecodesToEmptyTexts) {
  proto::ComposingResponse response;
  response.set_is_composing(true);
  const auto transition = ComposingTransition::decode(response);
  // A missing preedit is not an error: both texts are empty and the caret is 0, while the flag is
  // still taken from the response.
  EXPECT_EQ(transition, (ComposingTransition{"", "", {}, 0, true}));
}

TEST(ComposingTransition, EffectWithoutKindIsDropped) {
  proto::ComposingResponse response;
  auto* preedit = response.mutable_preedit();
  preedit->set_raw_input("tai");
  preedit->set_display_text("tâi");
  preedit->set_caret_utf16(3);
  response.add_effect()->mutable_commit_text_replacing_preedit()->set_text("台");
  // An effect with no kind set. It is skipped without ending the list, so the commit after it is
  // still decoded: three effects give two.
  response.add_effect();
  response.add_effect()->mutable_commit_text_replacing_preedit()->set_text("灣");
  const auto transition = ComposingTransition::decode(response);
  EXPECT_EQ(transition.raw_input, "tai");
  EXPECT_EQ(transition.display_text, "tâi");
  EXPECT_EQ(transition.caret_utf16, 3u);
  // The flag was left unset, and a preedit with text does not turn it on.
  EXPECT_FALSE(transition.is_composing);
  EXPECT_EQ(transition.effects, (std::vector<Effect>{{effects::CommitTextReplacingPreedit{"台"}},
                                                     {effects::CommitTextReplacingPreedit{"灣"}}}));
}

TEST(ComposingTransition, EveryKindDecodesInOrder) {
  proto::ComposingResponse response;
  auto* update = response.add_effect()->mutable_update_preedit();
  update->set_display("tâi");
  update->set_caret_utf16(2);
  // Calling the mutable accessor is enough to choose the kind, even for a message that has no
  // fields to fill.
  response.add_effect()->mutable_clear_preedit_without_commit();
  response.add_effect()->mutable_commit_text_replacing_preedit()->set_text("台");
  response.add_effect()->mutable_clear_candidates();
  response.add_effect()->mutable_refresh_candidates();
  response.add_effect()->mutable_reset_candidate_context();
  auto* last = response.add_effect()->mutable_next_word_update_last_selected_word();
  last->set_text("台");
  last->set_roman("tâi");
  auto* selected = response.add_effect()->mutable_next_word_word_selected();
  selected->set_text("灣");
  selected->set_roman("uân");
  selected->set_trigger_prediction(true);
  // A word that came before the selected one; it is decoded as a nested list within the effect.
  auto* before = selected->add_preceding();
  before->set_text("台");
  before->set_roman("tâi");
  response.add_effect()->mutable_next_word_clear_for_new_composing();

  const std::vector<Effect> expected = {
      {effects::UpdatePreedit{"tâi", 2}},
      {effects::ClearPreeditWithoutCommit{}},
      {effects::CommitTextReplacingPreedit{"台"}},
      {effects::ClearCandidates{}},
      {effects::RefreshCandidates{}},
      {effects::ResetCandidateContext{}},
      {effects::NextWordUpdateLastSelectedWord{"台", "tâi"}},
      {effects::NextWordWordSelected{"灣", "uân", true, {{"台", "tâi"}}}},
      {effects::NextWordClearForNewComposing{}},
  };
  EXPECT_EQ(ComposingTransition::decode(response).effects, expected);
}

TEST(ComposingTransition, EffectsCompareByValue) {
  // These two kinds hold no data, so only the kind can tell them apart.
  EXPECT_EQ(Effect{effects::RefreshCandidates{}}, Effect{effects::RefreshCandidates{}});
  EXPECT_NE(Effect{effects::RefreshCandidates{}}, Effect{effects::ClearCandidates{}});
  EXPECT_NE((Effect{effects::UpdatePreedit{"a", 1}}), (Effect{effects::UpdatePreedit{"a", 0}}));
  // The nested list takes part in the comparison too: no preceding word differs from one.
  EXPECT_NE((Effect{effects::NextWordWordSelected{"a", "a", false, {}}}),
            (Effect{effects::NextWordWordSelected{"a", "a", false, {{"b", "b"}}}}));
}

}  // namespace
}  // namespace hoana::desktop_core::engine::transition
