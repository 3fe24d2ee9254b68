// The steps every composing transition is made of: storing the composition, the effect
// sequences, and the edits of the raw input at the caret.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/composing/engine.h"
#include "protos/composing.pb.h"

namespace hoana::engine {
class AppConfig;
}

namespace hoana::composing::transition {

using conversion::ConversionFrequency;

// A key never makes the raw input longer than this many characters: every request rebuilds
// and walks the whole buffer on the caller's thread.
inline constexpr std::size_t kMaxRawCharacters = 256;
bool fits_raw_limit(std::string_view raw);

// What a transition answers and hands the dispatcher to learn.
struct Outcome {
  engine::ComposingResponse response;
  std::optional<api::LearnedPhrase> learned_phrase;
  std::optional<api::Usage> usage;
};

engine::ComposingResponse::Preedit phase_preedit(const api::Engine& engine,
                                                 const engine::AppConfig& config);

// No effects, the preedit of the state as it is.
engine::ComposingResponse preedit_only(const api::Engine& engine, const engine::AppConfig& config);

// Stores a composing state (and its conversion, for phonetic-symbol input); returns the caret
// it stored.
std::size_t set_continuous(api::Engine& engine, std::string raw, std::size_t caret,
                           std::vector<api::NailedSegment> nailed, const engine::AppConfig& config,
                           ConversionFrequency* frequency);
// The same from an idle engine, so that no earlier conversion is reused.
std::size_t set_continuous_walked_afresh(api::Engine& engine, std::string raw, std::size_t caret,
                                         std::vector<api::NailedSegment> nailed,
                                         const engine::AppConfig& config,
                                         ConversionFrequency* frequency);
// set_continuous, then the Refresh effects.
engine::ComposingResponse step_continuous(api::Engine& engine, std::string raw, std::size_t caret,
                                          std::vector<api::NailedSegment> nailed,
                                          const engine::AppConfig& config,
                                          ConversionFrequency* frequency);
// step_continuous for a key: a result past the raw limit answers the preedit only.
engine::ComposingResponse step_key(api::Engine& engine, std::string raw, std::size_t caret,
                                   std::vector<api::NailedSegment> nailed,
                                   const engine::AppConfig& config, ConversionFrequency* frequency);

engine::ComposingResponse begin_composition(api::Engine& engine, std::string_view text,
                                            const engine::AppConfig& config,
                                            ConversionFrequency* frequency);
// Leading hyphens go straight into the document; the rest begins a composition.
engine::ComposingResponse begin_composition_or_insert_leading_hyphens(
    api::Engine& engine, std::string_view text, const engine::AppConfig& config,
    ConversionFrequency* frequency);

engine::ComposingResponse exit_to_idle(api::Engine& engine, std::vector<engine::Effect> effects);
// Commits text and ends the composition with the next-word effect `next`.
engine::ComposingResponse finalize(api::Engine& engine, std::string text, engine::Effect next);

std::pair<std::string, std::size_t> insert_at_caret(std::string_view raw, std::size_t caret,
                                                    std::string_view text);
// Removes the one character (a combining mark counts alone) before the caret.
std::optional<std::pair<std::string, std::size_t>> delete_before_caret(std::string_view raw,
                                                                       std::size_t caret);
std::optional<std::size_t> step_caret(std::string_view raw, std::size_t caret,
                                      api::CaretDirection direction);

// Gives the last nailed segment back to the raw input. `nailed` must not be empty: an empty
// list is a fault of the caller and throws std::logic_error.
engine::ComposingResponse unnail_last(api::Engine& engine, std::vector<api::NailedSegment> nailed,
                                      std::string_view raw, bool caret_at_start,
                                      const engine::AppConfig& config,
                                      ConversionFrequency* frequency);
engine::ComposingResponse nailed_response(const api::Engine& engine,
                                          const engine::AppConfig& config, std::string text,
                                          std::string roman, engine::Effect effect);

// The named effect sequences.
void push_abandon(std::vector<engine::Effect>& effects);
void push_refresh(std::vector<engine::Effect>& effects,
                  const engine::ComposingResponse::Preedit& preedit);
engine::Effect update_preedit_effect(const engine::ComposingResponse::Preedit& preedit);
engine::Effect commit_effect(std::string text);
engine::Effect clear_for_new_composing();
engine::Effect clear_candidates();
engine::Effect refresh_candidates();
engine::Effect reset_candidate_context();

// The response of a state with the given effects.
engine::ComposingResponse respond(const api::Engine& engine, const engine::AppConfig& config,
                                  std::vector<engine::Effect> effects);

}  // namespace hoana::composing::transition
