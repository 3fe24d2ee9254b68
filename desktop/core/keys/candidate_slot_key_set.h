// The keys that pick entries of a candidate page, and the labels shown for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hoana::desktop_core::keys::intent {

enum class CandidateSlotKeySet : std::uint8_t { Letters = 0, Digits = 1, PhoneticSymbols = 2 };

// The label of a page slot: the slot's letter (empty past the ninth) or its number from 1.
std::string label_for_slot(CandidateSlotKeySet set, std::size_t slot);

}  // namespace hoana::desktop_core::keys::intent
