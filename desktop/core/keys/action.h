// The seven composing actions that keys can be bound to, each with a primary and a second chord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/core/keys/chord.h"
#include "desktop/core/keys/composing_key_intent.h"
#include "desktop/core/strings/generated.h"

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

// One bindable field: an action's primary or second chord.
struct ChordFieldRef {
  ComposingAction action;
  ChordField field;
  bool operator==(const ChordFieldRef&) const = default;
};

// Every chord field, in the order the bindings resolve and list them.
inline constexpr std::size_t kChordFieldCount = 10;
inline constexpr std::array<ChordFieldRef, kChordFieldCount> kChordFields = {{
    {ComposingAction::NextCandidate, ChordField::Primary},
    {ComposingAction::PreviousCandidate, ChordField::Primary},
    {ComposingAction::PageForward, ChordField::Primary},
    {ComposingAction::PageBackward, ChordField::Primary},
    {ComposingAction::ConfirmHighlighted, ChordField::Primary},
    {ComposingAction::ConfirmHighlighted, ChordField::Second},
    {ComposingAction::CommitLiteral, ChordField::Primary},
    {ComposingAction::CommitLiteral, ChordField::Second},
    {ComposingAction::CommitAlternateScript, ChordField::Primary},
    {ComposingAction::CommitAlternateScript, ChordField::Second},
}};
// The field's place in `kChordFields`; none for a second field the action does not have.
std::optional<std::size_t> field_index(ComposingAction action, ChordField field);

// "nextCandidate", "previousCandidate", ...: the action's part of its settings keys.
std::string_view name(ComposingAction action);
// Exact, case-sensitive.
std::optional<ComposingAction> from_raw(std::string_view name);
// "composingShortcut." + the action's name, and ".second" after it for the second chord.
std::string_view settings_key_name(ComposingAction action, ChordField field);
// "composingShortcut." + any name.
std::string settings_key_name_for_raw(std::string_view name);

// The chord a field has when the document stores nothing for it.
std::optional<chord::ComposingKeyChord> shipped_chord(ComposingAction action, ChordField field);
strings::generated::StringKey label_key(ComposingAction action);
intent::ComposingKeyIntent intent(ComposingAction action);

}  // namespace hoana::desktop_core::keys::action
