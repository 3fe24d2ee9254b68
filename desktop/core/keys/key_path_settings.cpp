/*
 * Lists the settings that affect key handling as one flat sequence, built anew on each call:
 * choices, then switches, then chord fields. The rows hold views of the key names, not copies, so
 * those names must outlive the returned vector.
 */
#include "desktop/core/keys/key_path_settings.h"

#include "desktop/core/keys/action.h"
#include "desktop/core/settings/setting_keys.h"

namespace hoana::desktop_core::keys::key_path_settings {

std::vector<KeyPathSetting> key_path_settings() {
  namespace keys = settings::document;
  // These defaults are written out here, unlike those of the switches below, so a changed default
  // choice has to be changed here too.
  std::vector<KeyPathSetting> rows = {
      Choice{keys::kInputMode.name, "tl"},
      Choice{keys::kToneInputScheme.name, "standard"},
      Choice{keys::kCandidateDisplayMode.name, "sideBySide"},
      Choice{keys::kSyllableSeparator.name, "hyphen"},
  };
  for (const keys::BoolKey& key : {
           keys::kIsTranslateSwapped,
           keys::kAutoSpaceEnabled,
           keys::kCandidateWindowEnabled,
           keys::kLiteralRomanCandidateEnabled,
           keys::kNasalMarkerUppercaseEnabled,
           keys::kCustomDictEnabled,
           keys::kMoeDictEnabled,
           // The dictionary sources, in four groups: accents and appendices, the open
           // dictionaries, the optional ones, then the rest.
           keys::kKautianAltReadingEnabled,
           keys::kKautianAccentLukangEnabled,
           keys::kKautianAccentSansiaEnabled,
           keys::kKautianAccentTaipakEnabled,
           keys::kKautianAccentGilanEnabled,
           keys::kKautianAccentTainanEnabled,
           keys::kKautianAccentKaohsiungEnabled,
           keys::kKautianAccentKinmenEnabled,
           keys::kKautianAccentMakungEnabled,
           keys::kKautianAccentSintikEnabled,
           keys::kKautianAccentTaichungEnabled,
           keys::kKautianNameAppendixEnabled,
           keys::kNewwordDictEnabled,
           keys::kKunggeDictEnabled,
           keys::kSttiDictEnabled,
           keys::kIHoanaDictEnabled,
           keys::kTaiwanJapanDictEnabled,
           keys::kTaiHuaDictEnabled,
           keys::kTaiwanPlantDictEnabled,
           keys::kVariantEnabled,
           keys::kKhiin,
           keys::kKhpooDictEnabled,
           keys::kLkkDictEnabled,
           keys::kDevDictEnabled,
       }) {
    // The default comes from the key's own definition, so the two cannot drift apart.
    rows.push_back(Switch{key.name, key.default_value});
  }
  // Rows follow the order of kChordFields, so a field added there appears here without further
  // change. They carry only the key name and no default.
  for (const action::ChordFieldRef& field : action::kChordFields) {
    rows.push_back(Chord{action::settings_key_name(field.action, field.field)});
  }
  return rows;
}

}  // namespace hoana::desktop_core::keys::key_path_settings
