// The seven composing actions that keys can be bound to, each with a primary and a second chord.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace hoana::desktop_core::keys::action {

enum class ComposingAction : std::uint8_t {
  NextCandidate = 0,
  PreviousCandidate = 1,
  PageForward = 2,
  PageBackward = 3,
  ConfirmHighlighted = 4,
  CommitLiteral = 5,
  CommitAlternateScript = 6,
};

enum class ChordField : std::uint8_t { Primary = 0, Second = 1 };

inline constexpr std::array<ComposingAction, 7> kComposingActions = {
    ComposingAction::NextCandidate,        ComposingAction::PreviousCandidate,
    ComposingAction::PageForward,          ComposingAction::PageBackward,
    ComposingAction::ConfirmHighlighted,   ComposingAction::CommitLiteral,
    ComposingAction::CommitAlternateScript};

// "nextCandidate", "previousCandidate", ...: the action's part of its settings keys.
std::string_view name(ComposingAction action);
// Only these actions keep a second chord in the settings document.
bool has_stored_second(ComposingAction action);
// "composingShortcut." + the action's name, and ".second" after it for the second chord.
std::string_view settings_key_name(ComposingAction action, ChordField field);

}  // namespace hoana::desktop_core::keys::action
