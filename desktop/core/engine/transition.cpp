/*
 * Turns the engine's protobuf answer into plain structs that compare by value and own their
 * strings. ComposingTransition::decode copies the composition state, then hands each effect in
 * turn to Effect::decode, which picks the variant alternative from the message's kind. An effect
 * without a kind yields nothing and is left out of the list.
 */
#include "desktop/core/engine/transition.h"

#include "protos/composing.pb.h"

namespace hoana::desktop_core::engine::transition {

namespace proto = hoana::engine;

std::optional<Effect> Effect::decode(const proto::Effect& effect) {
  switch (effect.kind_case()) {
    case proto::Effect::kUpdatePreedit:
      return Effect{effects::UpdatePreedit{effect.update_preedit().display(),
                                           effect.update_preedit().caret_utf16()}};
    case proto::Effect::kClearPreeditWithoutCommit:
      return Effect{effects::ClearPreeditWithoutCommit{}};
    case proto::Effect::kCommitTextReplacingPreedit:
      return Effect{
          effects::CommitTextReplacingPreedit{effect.commit_text_replacing_preedit().text()}};
    case proto::Effect::kClearCandidates:
      return Effect{effects::ClearCandidates{}};
    case proto::Effect::kRefreshCandidates:
      return Effect{effects::RefreshCandidates{}};
    case proto::Effect::kResetCandidateContext:
      return Effect{effects::ResetCandidateContext{}};
    case proto::Effect::kNextWordUpdateLastSelectedWord: {
      const auto& word = effect.next_word_update_last_selected_word();
      return Effect{effects::NextWordUpdateLastSelectedWord{word.text(), word.roman()}};
    }
    case proto::Effect::kNextWordWordSelected: {
      const auto& selected = effect.next_word_word_selected();
      effects::NextWordWordSelected out{
          selected.text(), selected.roman(), selected.trigger_prediction(), {}};
      // Reserves room for the preceding words, which are then copied in the order the message
      // gives them.
      out.preceding.reserve(static_cast<std::size_t>(selected.preceding_size()));
      for (const auto& word : selected.preceding()) {
        out.preceding.push_back(CommittedWord{word.text(), word.roman()});
      }
      return Effect{std::move(out)};
    }
    case proto::Effect::kNextWordClearForNewComposing:
      return Effect{effects::NextWordClearForNewComposing{}};
    // Protobuf also reports this case when the message holds a kind this build's schema does not
    // know, so such an effect is skipped and the rest still decode.
    case proto::Effect::KIND_NOT_SET:
      break;
  }
  return std::nullopt;
}

ComposingTransition ComposingTransition::decode(const proto::ComposingResponse& response) {
  ComposingTransition transition;
  // Without a preedit the texts stay empty and the caret stays 0, from the member defaults.
  if (response.has_preedit()) {
    transition.raw_input = response.preedit().raw_input();
    transition.display_text = response.preedit().display_text();
    transition.caret_utf16 = response.preedit().caret_utf16();
  }
  transition.effects.reserve(static_cast<std::size_t>(response.effect_size()));
  for (const auto& effect : response.effect()) {
    // Order is kept and gaps close up: three effects whose second has no kind become two, the
    // first and the third.
    if (auto decoded = Effect::decode(effect)) transition.effects.push_back(std::move(*decoded));
  }
  transition.is_composing = response.is_composing();
  return transition;
}

}  // namespace hoana::desktop_core::engine::transition
