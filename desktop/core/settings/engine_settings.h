// What the engine, the composing manager and the menus derive from one settings document.
#pragma once

#include <cstdint>

#include "desktop/core/settings/choices.h"

namespace hoana::engine {
class DictionarySourceToggles;
}

namespace hoana::desktop_core::settings::engine_settings {

using choices::CandidateDisplayChoice;
using choices::InputMode;
using choices::SyllableSeparatorChoice;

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

struct EngineSettings {
  bool hanji_first = true;
  bool hanji_output = true;
  bool literal_roman_candidate = false;
  bool nasal_marker_uppercase = true;
  bool custom_dictionary = true;
  DictionarySourceSwitches dictionary_sources;
  InputMode input_mode = InputMode::TaiLo;
  CandidateDisplayChoice candidate_display = CandidateDisplayChoice::SideBySide;
  SyllableSeparatorChoice syllable_separator = SyllableSeparatorChoice::Hyphen;

  bool operator==(const EngineSettings&) const = default;
};

// The request of `switch_input_mode`; any value above 4 behaves as 4.
enum class InputModeSwitch : std::uint8_t {
  SelectTaiLo = 0,
  SelectPoj = 1,
  SelectTps = 2,
  ToggleRomanization = 3,
  ToggleTps = 4,
};

enum class KeyReadingLayout : std::uint8_t { Qwerty = 0, Dvorak = 1, Colemak = 2 };

}  // namespace hoana::desktop_core::settings::engine_settings
