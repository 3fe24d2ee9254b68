// The next-word engine's state, its decoded requests, the word pairs it teaches and its errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protos/nextword.pb.h"

namespace hoana::nextword::api {

// One per process: the word the context refers to and the prediction list's state.
struct Engine {
  std::optional<std::string> last_selected_word;
  // Absent after a backspace context.
  std::optional<std::string> last_selected_reading;
  std::uint64_t selection_time_ms = 0;
  // Predictions are accepted only for the current value; it only grows.
  std::uint64_t generation = 0;
  bool predictions_visible = false;
};

// A word and its reading in Tâi-lô (empty when none was given).
struct ContextWord {
  std::string word;
  std::string reading;
  bool operator==(const ContextWord&) const = default;
};

// One pair the user data should learn: the word before, then the word after.
struct Association {
  std::string prev_word;
  std::string prev_tl;
  std::string next_word;
  std::string next_tl;
  bool operator==(const Association&) const = default;
};

enum class NextWordError : std::uint8_t {
  MissingMethod,
  MissingDecisionInput,
  InvalidSource,
  PredictionNotExpanded,
};

std::string_view describe(NextWordError error);

namespace intent {
struct CommittedWord {
  std::string text;
  std::string roman;
};
struct WordSelected {
  std::string text;
  std::string roman;
  bool require_roman_mode = false;
  bool trigger_prediction = false;
  std::int64_t now_ms = 0;
  std::vector<CommittedWord> preceding;
};
struct Backspace {
  std::string last_char;
  std::int64_t now_ms = 0;
};
struct ContextTimeoutFired {
  std::int64_t now_ms = 0;
};
struct ClearForNewComposing {
  std::int64_t now_ms = 0;
};
struct ResetAll {
  std::int64_t now_ms = 0;
};
// Decoded and answered with the state; the engine does not act on what it carries.
struct UpdateLastSelectedWord {
  std::string text;
  std::string roman;
  std::int64_t now_ms = 0;
};
struct SetPredictionsVisible {
  bool visible = false;
};
// The message itself: its rows are scored as they are, without copies.
struct FilterPredictions {
  const engine::FilterPredictions* message = nullptr;
};
}  // namespace intent

using Intent =
    std::variant<intent::WordSelected, intent::Backspace, intent::ContextTimeoutFired,
                 intent::ClearForNewComposing, intent::ResetAll, intent::UpdateLastSelectedWord,
                 intent::SetPredictionsVisible, intent::FilterPredictions>;

// The answer of one request and the pairs it teaches (only a selected word teaches any).
struct Answer {
  engine::NextWordResponse response;
  std::vector<Association> pairs;
};

// The limit when above 0, else 30.
std::int32_t effective_prediction_limit(std::int32_t limit);

// How many rows each source is read with: twice the effective limit, computed in 64 bits so
// that a limit near 2^31 cannot overflow.
std::uint64_t source_read_limit(std::int32_t limit);

}  // namespace hoana::nextword::api
