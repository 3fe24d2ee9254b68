// Turns an X key event into the key press the desktop core decides on.
#pragma once

#include <optional>

#include "desktop/core/keys/key_event.h"
#include "linux/platform/raw_key.h"

namespace hoana::linux_platform::key_translation {

// Nothing for a release and for a modifier or lock key pressed alone. Keys without a character
// (arrows, function keys) still give a snapshot, without text.
std::optional<desktop_core::keys::key_event::KeyEventSnapshot> snapshot(const RawKey& key);

}  // namespace hoana::linux_platform::key_translation
