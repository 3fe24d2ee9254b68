/*
 * Gives each next-word error its message text and turns a request's limit into the number of
 * predictions to return and of rows to read.
 */
#include "engine/nextword/api.h"

namespace hoana::nextword::api {

std::string_view describe(NextWordError error) {
  switch (error) {
    case NextWordError::MissingMethod:
      return "nextword request missing method";
    case NextWordError::MissingDecisionInput:
      return "intent missing decision input";
    case NextWordError::InvalidSource:
      return "invalid Source on RawNextWordPrediction";
    case NextWordError::PredictionNotExpanded:
      return "PredictNext must be expanded by engine/dispatch";
  }
  return "nextword request missing method";
}

std::int32_t effective_prediction_limit(std::int32_t limit) { return limit > 0 ? limit : 30; }

// A limit of 0 becomes 30 first, so 60 rows are read; 8 gives 16.
std::uint64_t source_read_limit(std::int32_t limit) {
  return 2 * static_cast<std::uint64_t>(effective_prediction_limit(limit));
}

}  // namespace hoana::nextword::api
