// What the engine, the composing manager and the menus derive from one settings document.
#pragma once

#include <cstdint>

#include "desktop/core/settings/choices.h"
#include "desktop/core/settings/dictionary_source_switches.h"

namespace hoana::desktop_core::settings::engine_settings {

using choices::CandidateDisplayChoice;
using choices::InputMode;
using choices::SyllableSeparatorChoice;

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
