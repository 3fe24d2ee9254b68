/*
 * Extracts a usable candidate list from a fetch outcome and renders outcomes as short texts for
 * the records.
 */
#include "desktop/core/composing/outcomes.h"

#include <utility>

namespace hoana::desktop_core::composing::outcomes {

namespace {

std::string flag(bool value) { return value ? "true" : "false"; }

}  // namespace

std::optional<std::vector<ContinuousCandidate>> list_change(CandidateFetchOutcome outcome) {
  auto* list = std::get_if<CandidateFetchOutcome::List>(&outcome.value);
  // Unavailable, NoList and an empty List all end here, so a caller that must tell them apart has
  // to look at the outcome itself before moving it in.
  if (list == nullptr || list->candidates.empty()) return std::nullopt;
  return std::move(list->candidates);
}

std::string debug(const CandidateCommitOutcome& outcome) {
  using O = CandidateCommitOutcome;
  if (std::holds_alternative<O::Unavailable>(outcome.value)) return "Unavailable";
  if (std::holds_alternative<O::Ignored>(outcome.value)) return "Ignored";
  if (const auto* nailed = std::get_if<O::Nailed>(&outcome.value)) {
    return "Nailed { refetch: " + flag(nailed->refetch) + " }";
  }
  // Only Finalized is left once the three tests above have failed. An alternative added to the
  // variant needs its own test before this line, or std::get throws std::bad_variant_access.
  return "Finalized { earns_auto_space: " +
         flag(std::get<O::Finalized>(outcome.value).earns_auto_space) + " }";
}

std::string debug(const CandidateFetchOutcome& outcome) {
  using O = CandidateFetchOutcome;
  if (std::holds_alternative<O::Unavailable>(outcome.value)) return "Unavailable";
  if (std::holds_alternative<O::NoList>(outcome.value)) return "NoList";
  // Only the count goes into the text: three candidates give "List(3 candidates)".
  return "List(" + std::to_string(std::get<O::List>(outcome.value).candidates.size()) +
         " candidates)";
}

std::string debug(const TpsKeyOutcome& outcome) {
  using O = TpsKeyOutcome;
  if (std::holds_alternative<O::Unavailable>(outcome.value)) return "Unavailable";
  if (std::holds_alternative<O::Applied>(outcome.value)) return "Applied";
  return "NoEffects { caret_at_end: " + flag(std::get<O::NoEffects>(outcome.value).caret_at_end) +
         " }";
}

}  // namespace hoana::desktop_core::composing::outcomes
