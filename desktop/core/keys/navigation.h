// Candidate-list and caret movements named by keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hoana::desktop_core::keys::navigation {

enum class CandidateNavigation : std::uint8_t {
  Left = 0,
  Right = 1,
  Up = 2,
  Down = 3,
  PageUp = 4,
  PageDown = 5,
  NextCandidate = 6,
  PreviousCandidate = 7,
};

enum class CaretDirection : std::uint8_t { Left = 0, Right = 1, Start = 2, End = 3 };

// The Home and End keys.
enum class CaretEdge : std::uint8_t { Start = 0, End = 1 };
// The stored code of an optional edge: its value, or 2 when there is none.
inline constexpr std::uint8_t kNoCaretEdge = 2;
std::uint8_t caret_edge_code(std::optional<CaretEdge> edge);
std::optional<CaretEdge> caret_edge_from_code(std::uint8_t code);

std::string_view debug_name(CandidateNavigation navigation);
std::string_view debug_name(CaretDirection direction);
std::string_view debug_name(CaretEdge edge);

// Left, Right, Up and Down move the caret when nothing is listed: Up goes to the start, Down to
// the end. Other movements have no caret meaning.
std::optional<CaretDirection> caret_direction(CandidateNavigation navigation);

}  // namespace hoana::desktop_core::keys::navigation
