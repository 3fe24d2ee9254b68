// The commits of the whole composition, and the next-word effect and learned phrase a commit
// reports.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/composing/engine.h"
#include "engine/composing/steps.h"
#include "protos/composing.pb.h"

namespace hoana::engine {
class AppConfig;
}

namespace hoana::composing::transition {

// The typed text, with its tone digits as marks, after the nailed prefix.
engine::ComposingResponse commit_raw(api::Engine& engine, const engine::AppConfig& config);
// Exactly what the preedit shows.
engine::ComposingResponse commit_as_shown(api::Engine& engine, const engine::AppConfig& config,
                                          std::optional<api::LearnedPhrase>& learned);
// Every key typed, nailed or not, instead of the chosen candidates.
engine::ComposingResponse commit_as_typed(api::Engine& engine, const engine::AppConfig& config);

// The chosen candidate of a CommitContinuous; its script and roman travel beside it.
struct SegmentPick {
  std::string canonical_text;
  std::string association_tl;
  std::optional<std::string> hanji;
  std::uint64_t consumed_bytes = 0;
  std::uint8_t syllable_count = 0;
};

// Nails the candidate over the front of the input, and commits everything when nothing is left
// outside a conversion. Bad picks are ignored and change nothing.
Outcome commit_continuous(api::Engine& engine, const SegmentPick& pick,
                          std::optional<api::CommitScript> script, std::string_view roman,
                          const engine::AppConfig& config, ConversionFrequency* frequency);
// Inserts a predicted word; the composition is neither read nor changed.
Outcome commit_prediction(const api::Engine& engine, const api::intent::CommitPrediction& p,
                          const engine::AppConfig& config);

// The selected word with the nailed words before it, unless one of them was only fixed as shown.
engine::Effect next_word_terminal(std::string text, std::string roman,
                                  std::span<const api::NailedSegment> nailed);
engine::Effect next_word_nailed_terminal(std::span<const api::NailedSegment> nailed);

// Two to six syllables of picked words, each with Hanji and a reading.
std::optional<api::LearnedPhrase> learned_phrase(std::span<const api::NailedSegment> nailed);

}  // namespace hoana::composing::transition
