/*
 * Reads and writes one chord field of a composing action as text in the settings document. Both
 * directions derive the entry's name from settings_key_name and its text from ComposingKeyChord,
 * so a chord must be read with the platform it was written for.
 */
#include "desktop/core/keys/stored_chords.h"

#include <string>
#include <string_view>
#include <utility>

#include "desktop/core/settings/document.h"

namespace hoana::desktop_core::keys::stored_chords {

using chord::ComposingKeyChord;

StoredComposingChord stored_composing_chord(const settings::document::SettingsDocument& document,
                                            action::ComposingAction action,
                                            action::ChordField field, DesktopPlatform platform) {
  const std::optional<std::string_view> text =
      document.raw_string(action::settings_key_name(action, field));
  // An absent entry must stay distinct from an empty text, which is what set_composing_chord
  // stores to unbind the field.
  if (!text) return NotStored{};
  auto reading = ComposingKeyChord::translate_raw(*text, platform);
  if (auto* chord = std::get_if<ComposingKeyChord>(&reading)) return std::move(*chord);
  return StoredAsNoChord{};
}

void set_composing_chord(settings::document::SettingsDocument& document,
                         action::ComposingAction action, action::ChordField field,
                         const std::optional<ComposingKeyChord>& chord, DesktopPlatform platform) {
  document.set_raw_string(action::settings_key_name(action, field),
                          chord ? ComposingKeyChord::raw_value(*chord, platform) : std::string());
}

}  // namespace hoana::desktop_core::keys::stored_chords
