// The process's live composition: turns each composing operation into one engine request, keeps
// the composition's texts and flags from the answer and passes its effects on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/core/composing/clock.h"
#include "desktop/core/composing/effect_executor.h"
#include "desktop/core/composing/next_word_port.h"
#include "desktop/core/composing/outcomes.h"
#include "desktop/core/engine/composing.h"
#include "desktop/core/keys/navigation.h"
#include "desktop/core/settings/engine_settings.h"
#include "desktop/core/settings/provider.h"

namespace hoana::desktop_core::composing::presentation {
struct PresentedCandidate;
}

namespace hoana::desktop_core::composing::manager {

using engine::composing::ContinuousCandidate;
using engine::transition::ComposingTransition;
using outcomes::CandidateCommitOutcome;
using outcomes::CandidateFetchOutcome;
using outcomes::TpsKeyOutcome;
using settings::choices::InputMode;

inline constexpr std::string_view kTarget = "hoana_desktop_core::composing::manager";

// Every operation runs under the coordinator's mutex, held by the caller; there is no lock here.
class ComposingManager {
 public:
  ComposingManager(std::shared_ptr<settings::SettingsProvider> settings,
                   std::unique_ptr<NextWordPort> next_word, std::unique_ptr<Clock> clock);

  void append(std::string_view text, ComposingEffectExecutor& executor);
  void telex_key(std::string_view key, ComposingEffectExecutor& executor);
  TpsKeyOutcome tps_key(std::string_view key, ComposingEffectExecutor& executor);
  void delete_backward(ComposingEffectExecutor& executor);
  void move_caret(keys::navigation::CaretDirection direction, ComposingEffectExecutor& executor);
  // Each gives the committed text, when the answer committed one.
  std::optional<std::string> commit_composition(ComposingEffectExecutor& executor);
  std::optional<std::string> commit_composition_as_typed(ComposingEffectExecutor& executor);
  std::optional<std::string> commit_composition_then_insert(std::string_view text,
                                                            ComposingEffectExecutor& executor);
  void cancel_composition(ComposingEffectExecutor& executor);
  // The answer's effects are dropped: a fetch only reads.
  CandidateFetchOutcome fetch_candidates();
  // `script` 0 commits the candidate's own text, 1 its other script.
  CandidateCommitOutcome commit_candidate(const ContinuousCandidate& candidate, std::uint8_t script,
                                          ComposingEffectExecutor& executor);
  // Punctuation, digits and symbols typed with no composition become the next-word context.
  void note_character_typed_outside_composition(std::string_view text);
  // The table entries of `candidates` under the current document's settings.
  std::pair<std::vector<presentation::PresentedCandidate>, bool> presentation(
      std::span<const ContinuousCandidate> candidates);

  // The common step after every answer; nothing changes without a transition.
  void apply(const std::optional<ComposingTransition>& transition,
             const settings::engine_settings::EngineSettings& settings,
             ComposingEffectExecutor& executor);
  // `apply`, then forgets the next-word context when the commit asks for a fresh one without
  // selecting a word; gives the text of the last commit effect.
  std::optional<std::string> finish_commit(
      const std::optional<ComposingTransition>& transition,
      const settings::engine_settings::EngineSettings& settings, ComposingEffectExecutor& executor);
  // A fresh generation and an empty composition; the engine drops its own on the next request.
  void start_new_session();

  // The current document's settings: the one a key set while it runs, else read afresh.
  settings::engine_settings::EngineSettings current_settings() const;
  // A key reads the settings once and every step of it sees that document: each look at the
  // file is a system call, and one key meant four of them. Null ends it. The caller keeps the
  // document alive while it is set.
  void set_key_document(const settings::document::SettingsDocument* document) {
    key_document_ = document;
  }
  // What a commit or a fetch is sent with: a live phonetic-symbol composition keeps the settings
  // it was typed under, also after the document's input mode changed.
  settings::engine_settings::EngineSettings settings_in_force() const;

  const std::string& raw_input() const { return raw_input_; }
  const std::string& display_text() const { return display_text_; }
  std::uint32_t caret_utf16() const { return caret_utf16_; }
  bool is_composing() const { return is_composing_; }
  std::uint64_t generation() const { return generation_; }
  std::optional<InputMode> composition_mode() const { return composition_mode_; }
  const std::optional<settings::engine_settings::EngineSettings>& tps_settings() const {
    return tps_settings_;
  }

 private:
  // Texts, caret, flags and the composition mode from the transition (steps 2 and 3 of apply).
  void take_state(const ComposingTransition& transition,
                  const settings::engine_settings::EngineSettings& settings);

  std::string raw_input_;
  std::string display_text_;
  std::shared_ptr<settings::SettingsProvider> settings_;
  const settings::document::SettingsDocument* key_document_ = nullptr;
  std::unique_ptr<NextWordPort> next_word_;
  std::unique_ptr<Clock> clock_;
  std::uint64_t generation_ = 1;
  std::uint32_t caret_utf16_ = 0;
  bool is_composing_ = false;
  std::optional<settings::engine_settings::EngineSettings> tps_settings_;
  std::optional<InputMode> composition_mode_;
};

// Sets the key's document for the scope's life.
class KeyDocumentScope {
 public:
  KeyDocumentScope(ComposingManager& manager, const settings::document::SettingsDocument& document)
      : manager_(manager) {
    manager_.set_key_document(&document);
  }
  ~KeyDocumentScope() { manager_.set_key_document(nullptr); }
  KeyDocumentScope(const KeyDocumentScope&) = delete;
  KeyDocumentScope& operator=(const KeyDocumentScope&) = delete;

 private:
  ComposingManager& manager_;
};

}  // namespace hoana::desktop_core::composing::manager
