// The texts of one candidate-table cell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "desktop/core/engine/composing.h"

namespace hoana::desktop_core::settings::engine_settings {
struct EngineSettings;
}

namespace hoana::desktop_core::composing::cell_content {

struct CandidateCellContent {
  std::string primary;
  // Shown beside the primary text; never an empty text.
  std::optional<std::string> secondary;

  // Keeps the secondary only when it is present and not empty.
  static CandidateCellContent make(std::string_view primary,
                                   std::optional<std::string_view> secondary);
  // How one candidate is shown under the settings; in the phonetic-symbol mode a candidate
  // without Hanji shows its roman text in symbols, asked of the engine.
  static CandidateCellContent cell(const engine::composing::ContinuousCandidate& candidate,
                                   const settings::engine_settings::EngineSettings& settings);
  bool operator==(const CandidateCellContent&) const = default;
};

}  // namespace hoana::desktop_core::composing::cell_content
