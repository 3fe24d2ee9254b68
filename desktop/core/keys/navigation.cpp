/*
 * Converts caret and candidate movements between enums, stored bytes and debug text, relying on
 * the numeric values the enums declare.
 */
#include "desktop/core/keys/navigation.h"

#include <array>

namespace hoana::desktop_core::keys::navigation {

std::uint8_t caret_edge_code(std::optional<CaretEdge> edge) {
  return edge ? static_cast<std::uint8_t>(*edge) : kNoCaretEdge;
}

// Undoes caret_edge_code: 0 gives Start, 1 gives End, and every other byte, 2 included, reads as
// no edge.
std::optional<CaretEdge> caret_edge_from_code(std::uint8_t code) {
  if (code == static_cast<std::uint8_t>(CaretEdge::Start)) return CaretEdge::Start;
  if (code == static_cast<std::uint8_t>(CaretEdge::End)) return CaretEdge::End;
  return std::nullopt;
}

std::string_view debug_name(CandidateNavigation navigation) {
  // Indexed by enum value, so the names must stay in the enum's order.
  static constexpr std::array<std::string_view, 8> kNames = {
      "Left", "Right", "Up", "Down", "PageUp", "PageDown", "NextCandidate", "PreviousCandidate"};
  return kNames[static_cast<std::size_t>(navigation)];
}

std::string_view debug_name(CaretDirection direction) {
  static constexpr std::array<std::string_view, 4> kNames = {"Left", "Right", "Start", "End"};
  return kNames[static_cast<std::size_t>(direction)];
}

std::string_view debug_name(CaretEdge edge) { return edge == CaretEdge::Start ? "Start" : "End"; }

std::optional<CaretDirection> caret_direction(CandidateNavigation navigation) {
  const auto value = static_cast<std::uint8_t>(navigation);
  // The first four values line up with CaretDirection, so Up (2) becomes Start (2), while PageUp
  // (4) lies past End (3) and gives none. Renumbering either enum changes the result of the cast.
  if (value > static_cast<std::uint8_t>(CaretDirection::End)) return std::nullopt;
  return static_cast<CaretDirection>(value);
}

}  // namespace hoana::desktop_core::keys::navigation
