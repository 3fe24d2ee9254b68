/*
 * Turns candidates and settings into table entries, and holds one list together with its entries
 * and leading-literal flag. CandidateSource gets entries and flag from the manager and replaces
 * them together, so each entry's index refers to the list held beside it.
 */
#include "desktop/core/composing/presentation.h"

#include <string_view>
#include <unordered_set>

#include "desktop/core/composing/manager.h"
#include "desktop/core/settings/engine_settings.h"

namespace hoana::desktop_core::composing::presentation {

using settings::choices::CandidateDisplayChoice;
using settings::choices::InputMode;
using settings::engine_settings::EngineSettings;

std::pair<std::vector<PresentedCandidate>, bool> presentation(
    std::span<const ContinuousCandidate> candidates, const EngineSettings& settings) {
  std::vector<PresentedCandidate> presented;
  // Phonetic-symbol mode takes this branch even when the display is Combined. Entry i then stands
  // for candidate i, and duplicates are kept.
  if (settings.input_mode == InputMode::Tps ||
      settings.candidate_display != CandidateDisplayChoice::Combined) {
    presented.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      presented.push_back({CandidateCellContent::cell(candidates[i], settings), i, false});
    }
  } else {
    // Views into `candidates`, which outlives the walk.
    std::unordered_set<std::string_view> hanji_shown;
    std::unordered_set<std::string_view> roman_shown;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const ContinuousCandidate& candidate = candidates[i];
      const auto hanji = candidate.nonempty_hanji();
      // insert().second is true just the first time a text is seen, so a repeated text keeps the
      // index of its first candidate. Candidates 食/tsia̍h and 食/si̍t give three entries, 食, tsia̍h
      // and si̍t, with indexes 0, 0 and 1.
      if (hanji && hanji_shown.insert(*hanji).second) {
        presented.push_back({CandidateCellContent::make(*hanji, std::nullopt), i, false});
      }
      if (roman_shown.insert(candidate.roman).second) {
        presented.push_back(
            {CandidateCellContent::make(candidate.roman, std::nullopt), i, hanji.has_value()});
      }
    }
  }
  // Judging the first candidate also judges the first entry, since in both branches the first
  // candidate supplies entry 0, and without Hanji that entry is its roman text.
  const bool leading_literal = !candidates.empty() && settings.literal_roman_candidate &&
                               !candidates.front().nonempty_hanji();
  return {std::move(presented), leading_literal};
}

void CandidateSource::set(std::vector<ContinuousCandidate> candidates,
                          manager::ComposingManager& manager) {
  // Must come before the move below, which leaves `candidates` without its contents.
  auto [presented, leading_literal] = manager.presentation(candidates);
  presented_ = std::move(presented);
  leading_literal_ = leading_literal;
  candidates_ = std::move(candidates);
}

bool CandidateSource::refresh_presentation(manager::ComposingManager& manager) {
  auto [presented, leading_literal] = manager.presentation(candidates_);
  presented_ = std::move(presented);
  leading_literal_ = leading_literal;
  return leading_literal_;
}

std::vector<CandidateCellContent> CandidateSource::cells() const {
  std::vector<CandidateCellContent> cells;
  cells.reserve(presented_.size());
  for (const auto& entry : presented_) cells.push_back(entry.cell);
  return cells;
}

void CandidateSource::clear() {
  candidates_.clear();
  presented_.clear();
  leading_literal_ = false;
}

}  // namespace hoana::desktop_core::composing::presentation
