// What the composing manager's candidate and phonetic-symbol operations report to the session.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "desktop/core/engine/composing.h"

namespace hoana::desktop_core::composing::outcomes {

using engine::composing::ContinuousCandidate;

struct CandidateCommitOutcome {
  // The engine gave no answer.
  struct Unavailable {
    bool operator==(const Unavailable&) const = default;
  };
  // The answer's commit outcome was neither "nailed" nor "committed".
  struct Ignored {
    bool operator==(const Ignored&) const = default;
  };
  // Fixed inside a longer composition; `refetch` when the answer asked for fresh candidates.
  struct Nailed {
    bool refetch = false;
    bool operator==(const Nailed&) const = default;
  };
  // The composition was committed.
  struct Finalized {
    bool earns_auto_space = false;
    bool operator==(const Finalized&) const = default;
  };
  std::variant<Unavailable, Ignored, Nailed, Finalized> value;
  bool operator==(const CandidateCommitOutcome&) const = default;
};

struct CandidateFetchOutcome {
  struct Unavailable {
    bool operator==(const Unavailable&) const = default;
  };
  // An answer without a candidate list.
  struct NoList {
    bool operator==(const NoList&) const = default;
  };
  // The answer's list, possibly empty.
  struct List {
    std::vector<ContinuousCandidate> candidates;
    bool operator==(const List&) const = default;
  };
  std::variant<Unavailable, NoList, List> value;
  bool operator==(const CandidateFetchOutcome&) const = default;
};

struct TpsKeyOutcome {
  struct Unavailable {
    bool operator==(const Unavailable&) const = default;
  };
  // The answer carried at least one effect.
  struct Applied {
    bool operator==(const Applied&) const = default;
  };
  // No effect; `caret_at_end` when the caret stands after the last UTF-16 unit of the display.
  struct NoEffects {
    bool caret_at_end = false;
    bool operator==(const NoEffects&) const = default;
  };
  std::variant<Unavailable, Applied, NoEffects> value;
  bool operator==(const TpsKeyOutcome&) const = default;
};

// The list only when the fetch gave a non-empty one.
std::optional<std::vector<ContinuousCandidate>> list_change(CandidateFetchOutcome outcome);

// "Nailed { refetch: true }", "NoList", … for the diagnostic records.
std::string debug(const CandidateCommitOutcome& outcome);
std::string debug(const CandidateFetchOutcome& outcome);
std::string debug(const TpsKeyOutcome& outcome);

}  // namespace hoana::desktop_core::composing::outcomes
