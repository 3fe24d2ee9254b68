// The step every composing answer goes through, and the extra rule of a commit.
#include <algorithm>

#include "desktop/core/composing/manager.h"

namespace hoana::desktop_core::composing::manager {

namespace fx = engine::transition::effects;
using settings::engine_settings::EngineSettings;

void ComposingManager::take_state(const ComposingTransition& transition,
                                  const EngineSettings& settings) {
  is_composing_ = transition.is_composing;
  raw_input_ = transition.raw_input;
  display_text_ = transition.display_text;
  caret_utf16_ = transition.caret_utf16;
  if (is_composing_) {
    // The mode is fixed by the first composing answer and kept until the composition ends, so a
    // change of the document's input mode midway does not alter how it is committed.
    if (!composition_mode_) composition_mode_ = settings.input_mode;
  } else {
    // Once composing ends both are dropped, and the next composition starts from the settings of
    // its own first request.
    tps_settings_.reset();
    composition_mode_.reset();
  }
}

void ComposingManager::apply(const std::optional<ComposingTransition>& transition,
                             const EngineSettings& settings, ComposingEffectExecutor& executor) {
  if (!transition) return;
  // The state comes before the effects, so an executor that reads the manager while it runs sees
  // the new texts and caret.
  take_state(*transition, settings);
  const bool shows_preedit =
      std::ranges::any_of(transition->effects, [](const engine::transition::Effect& effect) {
        return std::holds_alternative<fx::UpdatePreedit>(effect.kind);
      });
  // The test uses the settings the request was sent with. Each further preedit of a live
  // composition stores them again.
  if (shows_preedit && settings.input_mode == InputMode::Tps && transition->is_composing) {
    tps_settings_ = settings;
  }
  for (const auto& effect : transition->effects) {
    if (const auto* nailed = std::get_if<fx::NextWordUpdateLastSelectedWord>(&effect.kind)) {
      next_word_->segment_nailed(nailed->text, nailed->roman, clock_->now_ms(), settings,
                                 generation_);
    } else if (const auto* selected = std::get_if<fx::NextWordWordSelected>(&effect.kind)) {
      // The desktop never asks for a prediction, whatever the engine said.
      next_word_->word_selected(selected->text, selected->roman, selected->preceding,
                                clock_->now_ms(), settings, generation_);
    } else if (!std::holds_alternative<fx::NextWordClearForNewComposing>(effect.kind)) {
      // The clearing effect is not passed on, nor acted on in this loop; finish_commit decides
      // what it means.
      executor.execute(effect);
    }
  }
}

std::optional<std::string> ComposingManager::finish_commit(
    const std::optional<ComposingTransition>& transition, const EngineSettings& settings,
    ComposingEffectExecutor& executor) {
  if (!transition) return std::nullopt;
  std::optional<std::string> committed;
  bool clears = false;
  bool selects = false;
  for (const auto& effect : transition->effects) {
    if (const auto* commit = std::get_if<fx::CommitTextReplacingPreedit>(&effect.kind)) {
      // The last commit effect wins: "a" followed by "b" returns "b", although apply executes
      // both.
      committed = commit->text;
    }
    clears = clears || std::holds_alternative<fx::NextWordClearForNewComposing>(effect.kind);
    selects = selects || std::holds_alternative<fx::NextWordWordSelected>(effect.kind);
  }
  apply(transition, settings, executor);
  // This must follow apply. When the commit also selected a word, apply has just reported it as
  // the new context, and forgetting now would lose it.
  if (clears && !selects) next_word_->forget_context(clock_->now_ms(), settings, generation_);
  return committed;
}

}  // namespace hoana::desktop_core::composing::manager
