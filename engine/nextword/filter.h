// Scoring of raw next-word rows: dictionary continuations and the user's own word pairs are
// merged per word and reading, readings that differ only in separators are joined, and the
// list is ordered and cut.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "engine/nextword/api.h"

namespace hoana::engine {
class AppConfig;
}

namespace hoana::nextword::filter {

inline constexpr double kUserScoreBase = 300.0;
inline constexpr double kUserScorePerCount = 50.0;
inline constexpr double kDecayHalfLifeHours = 168.0;
inline constexpr double kMsPerHour = 3600000.0;
inline constexpr double kDecayFactor = 0.693;
inline constexpr double kDecayFloorFrequent = 0.95;  // count of 3 or more
inline constexpr double kDecayFloorRare = 0.3;
inline constexpr double kDictionaryScoreCap = 250.0;

// A pair the user committed `count` times, last at `last_used_ms`. A last use later than
// `now_ms` (a clock set back, a backup from a machine ahead) counts as now.
double user_score(std::int64_t count, std::int64_t last_used_ms, std::int64_t now_ms);

// One distinct (hanji, tl) of the raw rows, in the order the pair first appeared.
struct MergedRow {
  std::string hanji;
  std::string tl;
  double dictionary_score = 0.0;
  double user_score = 0.0;
  bool has_user = false;
};

// The FilterPredictions answer for the engine's generation; an invalid source fails it.
std::expected<engine::FilterResult, api::NextWordError> filter(
    const engine::FilterPredictions& request, const api::Engine& engine,
    const engine::AppConfig& config);

}  // namespace hoana::nextword::filter
