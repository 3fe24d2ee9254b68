// The keys that pick entries of a candidate page, and the labels shown for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/core/keys/key_event.h"
#include "desktop/core/keys/modifiers.h"

namespace hoana::desktop_core::keys::intent {

enum class CandidateSlotKeySet : std::uint8_t { Letters = 0, Digits = 1, PhoneticSymbols = 2 };

// The slot (0 to 8) a key text picks with no modifier held. The phonetic-symbol set is read
// from the key's position only (`slot_for_event`), so it answers none here.
std::optional<std::size_t> slot_for_key(CandidateSlotKeySet set,
                                        std::optional<std::string_view> text, Modifiers modifiers);
// The slot a press picks as it is.
std::optional<std::size_t> slot_for_event(CandidateSlotKeySet set,
                                          const key_event::KeyEventSnapshot& snapshot);
// The slot a press with exactly Shift picks in the other script: Shift with a slot letter, the
// semicolon key, or a digit-row key.
std::optional<std::size_t> shifted_slot_for_event(CandidateSlotKeySet set,
                                                  const key_event::KeyEventSnapshot& snapshot);

// The label of a page slot: the slot's letter (empty past the ninth) or its number from 1.
std::string label_for_slot(CandidateSlotKeySet set, std::size_t slot);

}  // namespace hoana::desktop_core::keys::intent
