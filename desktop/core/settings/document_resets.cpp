// The resets of the settings pages: each removes its keys, so a reset of keys the user never
// set leaves the revision, and so the file, alone.
#include <array>
#include <string_view>

#include "desktop/core/settings/document.h"
#include "desktop/core/settings/setting_keys.h"

namespace hoana::desktop_core::settings::document {

// Input mode and the remembered romanisation go together, so after a reset switch_input_mode falls
// back to TaiLo when it leaves Tps.
void SettingsDocument::reset_general() {
  // The count must match the list: a larger one would leave empty names at the end, and the loop
  // would remove those too.
  constexpr std::array<std::string_view, 11> kGeneral = {
      kInputMode.name,
      kKeyboardLayout.name,
      kLastRomanizationMode.name,
      kTpsKeyboardShown.name,
      kToneInputScheme.name,
      kIsTranslateSwapped.name,
      kAutoSpaceEnabled.name,
      kCandidateWindowEnabled.name,
      kLiteralRomanCandidateEnabled.name,
      kSyllableSeparator.name,
      kNasalMarkerUppercaseEnabled.name,
  };
  for (const std::string_view name : kGeneral) remove(name);
}

void SettingsDocument::reset_appearance() {
  // The first entry is already a plain name, hence no .name. The font keys are not listed, so a
  // reset here keeps the chosen font.
  constexpr std::array<std::string_view, 4> kAppearance = {
      kCandidateAppearanceMode,
      kCandidateLayout.name,
      kCandidateDisplayMode.name,
      kCandidateTextSize.name,
  };
  for (const std::string_view name : kAppearance) remove(name);
}

void SettingsDocument::reset_dictionary_sources() {
  // With the keys gone, read_switches gives each source its default_value.
  for (const BoolKey& key : kDictionarySourceKeys) remove(key.name);
}

void SettingsDocument::reset_composing_shortcuts() {
  for (const ComposingShortcutKeys& keys : kComposingShortcutKeys) {
    remove(keys.primary);
    // The second name is a stored key only when second_stored is set; otherwise the primary is all
    // there is to remove.
    if (keys.second_stored) remove(keys.second);
  }
}

void SettingsDocument::reset_global_shortcuts() {
  for (const std::string_view name : kGlobalShortcutKeys) remove(name);
}

}  // namespace hoana::desktop_core::settings::document
