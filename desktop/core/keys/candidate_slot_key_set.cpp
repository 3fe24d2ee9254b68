#include "desktop/core/keys/candidate_slot_key_set.h"

#include <string_view>

namespace hoana::desktop_core::keys::intent {

std::string label_for_slot(CandidateSlotKeySet set, std::size_t slot) {
  static constexpr std::string_view kLetters = "qwdfzxvy;";
  if (set == CandidateSlotKeySet::Letters) {
    return slot < kLetters.size() ? std::string(1, kLetters[slot]) : std::string();
  }
  return std::to_string(slot + 1);
}

}  // namespace hoana::desktop_core::keys::intent
