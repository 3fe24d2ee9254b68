/*
 * Runs the composition by sending the engine requests marked with the current generation and
 * taking over the state each answer carries. Edits and commits go through apply, which updates
 * that state before any effect reaches the executor or the next-word port, while a fetch takes the
 * state alone. A missing answer leaves the composition as it was. A new session raises the
 * generation and empties the local state without sending a composing request.
 */
#include "desktop/core/composing/manager.h"

#include <utility>

#include "desktop/core/composing/presentation.h"
#include "engine/log/log.h"
#include "engine/phonetics/unicode.h"

namespace hoana::desktop_core::composing::manager {

namespace client = engine::composing;
namespace unicode = phonetics::unicode;
using settings::engine_settings::EngineSettings;

namespace {

// Counts in the caret's unit. A code point above 0xFFFF needs a surrogate pair, so "a" followed by
// U+20000 gives 1 + 2 = 3.
std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  for (auto item : unicode::code_points(text)) units += item.code_point > 0xFFFF ? 2 : 1;
  return units;
}

}  // namespace

ComposingManager::ComposingManager(std::shared_ptr<settings::SettingsProvider> settings,
                                   std::unique_ptr<NextWordPort> next_word,
                                   std::unique_ptr<Clock> clock)
    : settings_(std::move(settings)), next_word_(std::move(next_word)), clock_(std::move(clock)) {}

EngineSettings ComposingManager::current_settings() const {
  if (key_document_ != nullptr) return key_document_->engine_settings();
  return settings_->current()->engine_settings();
}

EngineSettings ComposingManager::settings_in_force() const {
  // The kept settings exist only once apply has seen a phonetic-symbol preedit; until then even
  // such a composition uses the current ones.
  if (tps_settings_ && composition_mode_ == InputMode::Tps) return *tps_settings_;
  return current_settings();
}

void ComposingManager::append(std::string_view text, ComposingEffectExecutor& executor) {
  log::debug(kTarget, "append");
  // One copy serves both the request and the handling of its answer, so the two cannot disagree if
  // the document changes in between. The other operations do the same.
  const EngineSettings settings = current_settings();
  apply(client::append(text, settings, generation_), settings, executor);
}

void ComposingManager::telex_key(std::string_view key, ComposingEffectExecutor& executor) {
  log::debug(kTarget, "telexKey");
  const EngineSettings settings = current_settings();
  apply(client::telex_key(key, settings, generation_), settings, executor);
}

TpsKeyOutcome ComposingManager::tps_key(std::string_view key, ComposingEffectExecutor& executor) {
  log::debug(kTarget, "tpsKey");
  const EngineSettings settings = current_settings();
  const auto transition = client::tps_key(key, settings, generation_);
  // Unavailable stands unless an answer arrives, so a missing transition needs no branch of its
  // own.
  TpsKeyOutcome outcome{TpsKeyOutcome::Unavailable{}};
  if (transition && !transition->effects.empty()) {
    outcome.value = TpsKeyOutcome::Applied{};
  } else if (transition) {
    // The flag says whether the caret is at the end of the shown text: with 3 units shown, a caret
    // of 3 gives true and 2 gives false.
    outcome.value =
        TpsKeyOutcome::NoEffects{transition->caret_utf16 == utf16_length(transition->display_text)};
  }
  // This runs for an answer without effects too, since it can still carry new texts or a new
  // caret.
  apply(transition, settings, executor);
  return outcome;
}

void ComposingManager::delete_backward(ComposingEffectExecutor& executor) {
  log::debug(kTarget, "deleteBackward");
  const EngineSettings settings = current_settings();
  apply(client::delete_backward(settings, generation_), settings, executor);
}

void ComposingManager::move_caret(keys::navigation::CaretDirection direction,
                                  ComposingEffectExecutor& executor) {
  log::debug(kTarget, "moveCaret");
  const EngineSettings settings = current_settings();
  apply(client::move_caret(direction, settings, generation_), settings, executor);
}

std::optional<std::string> ComposingManager::commit_composition(ComposingEffectExecutor& executor) {
  log::debug(kTarget, "commitComposition");
  const EngineSettings settings = settings_in_force();
  // A phonetic-symbol composition commits what it shows; the others commit their conversion.
  auto transition = composition_mode_ == InputMode::Tps
                        ? client::commit_as_shown(settings, generation_)
                        : client::commit_raw(settings, generation_);
  return finish_commit(transition, settings, executor);
}

std::optional<std::string> ComposingManager::commit_composition_as_typed(
    ComposingEffectExecutor& executor) {
  log::debug(kTarget, "commitCompositionAsTyped");
  const EngineSettings settings = settings_in_force();
  return finish_commit(client::commit_as_typed(settings, generation_), settings, executor);
}

std::optional<std::string> ComposingManager::commit_composition_then_insert(
    std::string_view text, ComposingEffectExecutor& executor) {
  log::debug(kTarget, "commitCompositionThenInsert");
  const EngineSettings settings = settings_in_force();
  // Commit and insertion travel in one request, so no other operation can come between them.
  return finish_commit(client::commit_preedit_then_insert_external(text, settings, generation_),
                       settings, executor);
}

void ComposingManager::cancel_composition(ComposingEffectExecutor& executor) {
  log::debug(kTarget, "cancelComposition");
  const EngineSettings settings = current_settings();
  // The reset request itself carries no settings; they are read for apply, which hands them on
  // with the next-word reports.
  apply(client::reset(generation_), settings, executor);
}

CandidateFetchOutcome ComposingManager::fetch_candidates() {
  const EngineSettings settings = settings_in_force();
  auto result =
      client::fetch_at_pos(settings, generation_, static_cast<std::int64_t>(clock_->now_ms()));
  if (!result) return {CandidateFetchOutcome::Unavailable{}};
  // The state is taken before the list is looked at, so an answer without candidates still updates
  // the texts and the caret.
  take_state(result->transition, settings);
  if (!result->candidates) return {CandidateFetchOutcome::NoList{}};
  return {CandidateFetchOutcome::List{std::move(*result->candidates)}};
}

CandidateCommitOutcome ComposingManager::commit_candidate(const ContinuousCandidate& candidate,
                                                          std::uint8_t script,
                                                          ComposingEffectExecutor& executor) {
  log::debug(kTarget, "commitCandidate", "consumedBytes", candidate.consumed_span_end);
  const EngineSettings settings = settings_in_force();
  client::CandidateToCommit commit{candidate.display_text,
                                   candidate.roman,
                                   candidate.canonical_tl,
                                   std::nullopt,
                                   candidate.consumed_span_end,
                                   candidate.syllable_count,
                                   script};
  // This is a view into `candidate`, which must stay alive and unchanged until the request has
  // returned. Without a value the field stays empty.
  if (candidate.hanji) commit.hanji = std::string_view(*candidate.hanji);
  auto answer = client::commit_continuous(commit, settings, generation_);
  if (!answer) return {CandidateCommitOutcome::Unavailable{}};
  auto& [transition, resolution] = *answer;
  // The wish for a new list is noted here only to report it in the outcome; apply still passes the
  // same effect to the executor.
  bool refetch = false;
  for (const auto& effect : transition.effects) {
    if (std::holds_alternative<engine::transition::effects::RefreshCandidates>(effect.kind)) {
      refetch = true;
    }
  }
  // State and effects are applied whatever the resolution says, even when the outcome is Ignored.
  apply(transition, settings, executor);
  switch (resolution.outcome) {
    case 1:
      return {CandidateCommitOutcome::Nailed{refetch}};
    case 2:
      return {CandidateCommitOutcome::Finalized{resolution.earns_auto_space}};
    // Any code but 1 and 2 lands here, so an unknown one never earns an automatic space.
    default:
      return {CandidateCommitOutcome::Ignored{}};
  }
}

void ComposingManager::note_character_typed_outside_composition(std::string_view text) {
  if (text.empty()) return;
  // A single letter or white space rejects the whole text: "," is reported, but "a," and ", " are
  // not.
  for (auto item : unicode::code_points(text)) {
    if (unicode::is_alphabetic(item.code_point) || unicode::is_white_space(item.code_point)) {
      return;
    }
  }
  // The text is reported as a selected word with no romanisation and no words before it.
  next_word_->word_selected(text, "", {}, clock_->now_ms(), current_settings(), generation_);
}

std::pair<std::vector<presentation::PresentedCandidate>, bool> ComposingManager::presentation(
    std::span<const ContinuousCandidate> candidates) {
  return presentation::presentation(candidates, current_settings());
}

void ComposingManager::start_new_session() {
  // The number rises first, so that the next-word reset at the end already carries the new
  // generation. The first new session goes from 1 to 2.
  generation_ += 1;
  raw_input_.clear();
  display_text_.clear();
  caret_utf16_ = 0;
  is_composing_ = false;
  tps_settings_.reset();
  // A mode left behind would be taken for that of the next composition, because take_state sets it
  // only when there is none.
  composition_mode_.reset();
  next_word_->forget_context(clock_->now_ms(), current_settings(), generation_);
}

}  // namespace hoana::desktop_core::composing::manager
