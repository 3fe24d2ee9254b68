// The labels the shortcut pages show for the candidate slot keys and the caret keys.
#pragma once

#include <optional>
#include <string>

#include "desktop/core/keys/action.h"
#include "desktop/core/keys/candidate_slot_key_set.h"
#include "desktop/core/platform.h"

namespace hoana::desktop_core::keys::shortcut_labels {

// The nine slot labels run together: "qwdfzxvy;" or "123456789".
std::string slot_keys_run(intent::CandidateSlotKeySet set);
std::string slot_keys_label(intent::CandidateSlotKeySet set, DesktopPlatform platform);
// Shift with the slot keys, which picks in the other script; none for the phonetic-symbol set,
// whose shifted digit row types symbols.
std::optional<std::string> shifted_slot_keys_label(intent::CandidateSlotKeySet set,
                                                   DesktopPlatform platform);
// The keys an action always has besides its bindings: Shift with the slot keys commits in the
// other script. None for every other action and for the phonetic-symbol set.
std::optional<std::string> fixed_keys_label(action::ComposingAction action,
                                            intent::CandidateSlotKeySet set,
                                            DesktopPlatform platform);
// Control with the four arrows, then Home and End.
std::string caret_chords_label(DesktopPlatform platform);

}  // namespace hoana::desktop_core::keys::shortcut_labels
