// One input context's candidate list and how each candidate is shown in its table.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "desktop/core/composing/cell_content.h"
#include "desktop/core/engine/composing.h"

namespace hoana::desktop_core::settings::engine_settings {
struct EngineSettings;
}

namespace hoana::desktop_core::composing::manager {
class ComposingManager;
}

namespace hoana::desktop_core::composing::presentation {

using cell_content::CandidateCellContent;
using engine::composing::ContinuousCandidate;

struct PresentedCandidate {
  CandidateCellContent cell;
  // Index into the candidates.
  std::size_t candidate = 0;
  // The roman text of a candidate that also has a Hanji entry: committing it asks for the
  // other script.
  bool other_script = false;
  bool operator==(const PresentedCandidate&) const = default;
};

// The entries shown and whether the first is the literal roman candidate. Combined display
// gives each distinct Hanji and each distinct roman text an entry of its own, so the table can
// hold twice as many entries as there are candidates.
std::pair<std::vector<PresentedCandidate>, bool> presentation(
    std::span<const ContinuousCandidate> candidates,
    const settings::engine_settings::EngineSettings& settings);

class CandidateSource {
 public:
  void set(std::vector<ContinuousCandidate> candidates, manager::ComposingManager& manager);
  // Presents the current candidates again under the current settings; gives the new flag.
  bool refresh_presentation(manager::ComposingManager& manager);
  std::vector<CandidateCellContent> cells() const;
  void clear();

  const std::vector<ContinuousCandidate>& candidates() const { return candidates_; }
  const std::vector<PresentedCandidate>& presented() const { return presented_; }
  // The table's size, which need not equal the number of candidates.
  std::size_t size() const { return presented_.size(); }
  bool leading_literal() const { return leading_literal_; }

 private:
  std::vector<ContinuousCandidate> candidates_;
  std::vector<PresentedCandidate> presented_;
  bool leading_literal_ = false;
};

}  // namespace hoana::desktop_core::composing::presentation
