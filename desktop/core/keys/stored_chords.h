// What the settings document holds for each composing chord, read and written under the
// chord's settings key.
#pragma once

#include <optional>
#include <variant>

#include "desktop/core/keys/action.h"
#include "desktop/core/keys/chord.h"
#include "desktop/core/platform.h"

namespace hoana::desktop_core::settings::document {
class SettingsDocument;
}

namespace hoana::desktop_core::keys::stored_chords {

struct NotStored {  // the binding keeps its shipped default
  bool operator==(const NotStored&) const = default;
};
struct StoredAsNoChord {  // the user unbound the action, or the text is not a usable chord
  bool operator==(const StoredAsNoChord&) const = default;
};
using StoredComposingChord = std::variant<NotStored, StoredAsNoChord, chord::ComposingKeyChord>;

StoredComposingChord stored_composing_chord(const settings::document::SettingsDocument& document,
                                            action::ComposingAction action,
                                            action::ChordField field, DesktopPlatform platform);
// Without a chord, an empty text: the field is unbound.
void set_composing_chord(settings::document::SettingsDocument& document,
                         action::ComposingAction action, action::ChordField field,
                         const std::optional<chord::ComposingKeyChord>& chord,
                         DesktopPlatform platform);

}  // namespace hoana::desktop_core::keys::stored_chords
