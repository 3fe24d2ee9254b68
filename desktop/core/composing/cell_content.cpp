/*
 * Chooses the one or two texts of a candidate's cell from the input mode, the display settings and
 * whether Hanji exists. `cell` decides, and `make` copies the texts and drops an empty secondary.
 */
#include "desktop/core/composing/cell_content.h"

#include "desktop/core/engine/phonetics.h"
#include "desktop/core/settings/engine_settings.h"

namespace hoana::desktop_core::composing::cell_content {

using settings::choices::CandidateDisplayChoice;
using settings::choices::InputMode;

CandidateCellContent CandidateCellContent::make(std::string_view primary,
                                                std::optional<std::string_view> secondary) {
  CandidateCellContent content{std::string(primary), std::nullopt};
  if (secondary && !secondary->empty()) content.secondary = std::string(*secondary);
  return content;
}

CandidateCellContent CandidateCellContent::cell(
    const engine::composing::ContinuousCandidate& candidate,
    const settings::engine_settings::EngineSettings& settings) {
  const auto hanji = candidate.nonempty_hanji();
  if (settings.input_mode == InputMode::Tps) {
    if (hanji) return make(*hanji, std::nullopt);
    // The conversion can yield nothing, and the roman text is then shown as it is. The result is
    // held in a local because the view passed to `make` points into it.
    auto symbols = engine::phonetics::tl_display_to_tps(candidate.roman, true);
    return make(symbols ? std::string_view(*symbols) : std::string_view(candidate.roman),
                std::nullopt);
  }
  // Without Hanji, or with `RomanOnly`, the order setting has no effect.
  if (hanji && settings.candidate_display != CandidateDisplayChoice::RomanOnly) {
    if (settings.hanji_first) return make(*hanji, candidate.roman);
    return make(candidate.roman, *hanji);
  }
  return make(candidate.roman, std::nullopt);
}

}  // namespace hoana::desktop_core::composing::cell_content
