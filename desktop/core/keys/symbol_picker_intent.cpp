/*
 * Turns one key press into what the open symbol picker should do. The tests run in a fixed order
 * and the first match wins: Escape, bare navigation keys, slot keys, then the user's composing
 * bindings. A key that none of them claims yields PassOn.
 */
#include "desktop/core/keys/symbol_picker_intent.h"

#include <array>

#include "desktop/core/keys/candidate_slot_key_set.h"

namespace hoana::desktop_core::keys::intent {

using action::ComposingAction;
using navigation::CandidateNavigation;
using Kind = SymbolPickerIntent::Kind;

std::string SymbolPickerIntent::debug() const {
  // Indexed by the value of Kind, so the names must keep the order of the enum.
  static constexpr std::array<std::string_view, 5> kNames = {"Close", "Navigate", "PickSlot",
                                                             "PickHighlighted", "PassOn"};
  // The remainder keeps the index inside the array even for a value outside the enum.
  std::string out(kNames[static_cast<std::size_t>(kind) % kNames.size()]);
  if (kind == Kind::Navigate)
    return out + "(" + std::string(navigation::debug_name(navigation)) + ")";
  if (kind == Kind::PickSlot) return out + "(" + std::to_string(slot) + ")";
  return out;
}

SymbolPickerIntent SymbolPickerIntent::intent(const key_event::KeyEventSnapshot& snapshot,
                                              const bindings::ComposingKeyBindings& bindings,
                                              DesktopPlatform platform) {
  const Modifiers modifiers = snapshot.modifiers();
  // Tested before the bindings, so no binding can take Escape over.
  if (!modifiers.command() && snapshot.text == std::string_view("\x1B")) return of(Kind::Close);
  if (modifiers.none() && snapshot.navigation_key) return navigate(*snapshot.navigation_key);
  // In Tps mode the slot_key_set held by the bindings is ignored.
  const CandidateSlotKeySet set = bindings.input_mode == settings::choices::InputMode::Tps
                                      ? CandidateSlotKeySet::PhoneticSymbols
                                      : bindings.slot_key_set;
  // A key that is both a slot key and bound to an action picks the slot.
  if (const auto slot = slot_for_event(set, snapshot)) return pick_slot(*slot);
  const auto action = bindings::ComposingKeyBindings::action_for(bindings, snapshot, platform);
  if (!action) return of(Kind::PassOn);
  switch (*action) {
    case ComposingAction::NextCandidate:
      return navigate(CandidateNavigation::NextCandidate);
    case ComposingAction::PreviousCandidate:
      return navigate(CandidateNavigation::PreviousCandidate);
    case ComposingAction::PageForward:
      return navigate(CandidateNavigation::PageDown);
    case ComposingAction::PageBackward:
      return navigate(CandidateNavigation::PageUp);
    case ComposingAction::ConfirmHighlighted:
    case ComposingAction::CommitAlternateScript:
      return of(Kind::PickHighlighted);
    // Leaves the switch and passes on, just as an unbound key does.
    case ComposingAction::CommitLiteral:
      break;
  }
  return of(Kind::PassOn);
}

}  // namespace hoana::desktop_core::keys::intent
