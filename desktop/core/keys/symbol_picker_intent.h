// What a key does while the symbol picker is open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "desktop/core/keys/bindings.h"
#include "desktop/core/keys/key_event.h"
#include "desktop/core/keys/navigation.h"
#include "desktop/core/platform.h"

namespace hoana::desktop_core::keys::intent {

struct SymbolPickerIntent {
  enum class Kind : std::uint8_t {
    Close = 0,
    Navigate = 1,
    PickSlot = 2,
    PickHighlighted = 3,
    // Close the picker and handle the key as if it had not been open.
    PassOn = 4,
  };

  Kind kind = Kind::PassOn;
  navigation::CandidateNavigation navigation = navigation::CandidateNavigation::Left;
  std::size_t slot = 0;

  bool operator==(const SymbolPickerIntent&) const = default;

  static SymbolPickerIntent of(Kind kind) { return {kind}; }
  static SymbolPickerIntent navigate(navigation::CandidateNavigation to) {
    return {Kind::Navigate, to};
  }
  static SymbolPickerIntent pick_slot(std::size_t slot) {
    return {Kind::PickSlot, navigation::CandidateNavigation::Left, slot};
  }

  // `Close`, `Navigate(Down)`, `PickSlot(0)`.
  std::string debug() const;

  static SymbolPickerIntent intent(const key_event::KeyEventSnapshot& snapshot,
                                   const bindings::ComposingKeyBindings& bindings,
                                   DesktopPlatform platform);
};

}  // namespace hoana::desktop_core::keys::intent
