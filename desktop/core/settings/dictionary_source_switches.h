// The dictionary source switches of the settings document, as the engine's requests carry them.
#pragma once

namespace hoana::engine {
class DictionarySourceToggles;
}

namespace hoana::desktop_core::settings::engine_settings {

// The dictionary source switches as plain flags, so that building them on every key allocates
// nothing; `to_toggles` gives the protocol message.
struct DictionarySourceSwitches {
  bool kautian = true;
  bool hoanatv = true;
  bool ihoana = false;
  bool sitbut = false;
  bool taihoa = false;
  bool taijit = false;
  bool kungge = true;
  bool stti = true;
  bool khpoo = true;
  bool variant = false;
  bool khiin = false;
  bool lkk = true;
  bool dev = true;
  bool accent_lukang = true;
  bool accent_sansia = true;
  bool accent_taipak = true;
  bool accent_gilan = true;
  bool accent_tainan = true;
  bool accent_kaohsiung = true;
  bool accent_kinmen = true;
  bool accent_makung = true;
  bool accent_sintik = true;
  bool accent_taichung = true;
  bool name_appendix = true;
  bool alt_reading = true;

  bool operator==(const DictionarySourceSwitches&) const = default;
  // Every field set, the subcollection switches always present.
  ::hoana::engine::DictionarySourceToggles to_toggles() const;
};

}  // namespace hoana::desktop_core::settings::engine_settings
