/*
 * Translates the desktop's settings into the AppConfig message that goes with a request. Small
 * switches map each enum to its wire value, and app_config fills the message from them, from plain
 * flags and from a few fixed values.
 */
#include "desktop/core/engine/app_config.h"

#include "desktop/core/settings/engine_settings.h"

namespace hoana::desktop_core::engine::bridge {

namespace proto = hoana::engine;
using settings::engine_settings::CandidateDisplayChoice;
using settings::engine_settings::EngineSettings;
using settings::engine_settings::InputMode;
using settings::engine_settings::SyllableSeparatorChoice;

namespace {

// TaiLo leaves the switch for the shared return, so a value outside the enum also gives "tl". With
// no default label, a compiler can still warn about an enumerator that was forgotten.
const char* mode_text(InputMode mode) {
  switch (mode) {
    case InputMode::Poj:
      return "poj";
    case InputMode::Tps:
      return "tps";
    case InputMode::TaiLo:
      break;
  }
  return "tl";
}

proto::CandidateDisplayMode display_mode(CandidateDisplayChoice choice) {
  switch (choice) {
    case CandidateDisplayChoice::RomanOnly:
      return proto::CANDIDATE_DISPLAY_MODE_ROMAN_ONLY;
    case CandidateDisplayChoice::Combined:
      return proto::CANDIDATE_DISPLAY_MODE_COMBINED;
    case CandidateDisplayChoice::SideBySide:
      break;
  }
  return proto::CANDIDATE_DISPLAY_MODE_SIDE_BY_SIDE;
}

proto::SyllableSeparator separator(SyllableSeparatorChoice choice) {
  switch (choice) {
    case SyllableSeparatorChoice::Space:
      return proto::SYLLABLE_SEPARATOR_SPACE;
    case SyllableSeparatorChoice::None:
      return proto::SYLLABLE_SEPARATOR_NONE;
    case SyllableSeparatorChoice::Hyphen:
      break;
  }
  return proto::SYLLABLE_SEPARATOR_HYPHEN;
}

}  // namespace

proto::AppConfig app_config(const EngineSettings& settings) {
  proto::AppConfig config;
  config.set_input_mode(mode_text(settings.input_mode));
  // The double-tap flags are constants here, the same for every user; no field of EngineSettings
  // feeds them.
  config.set_oo_doubletap_enabled(true);
  config.set_nn_doubletap_enabled(true);
  config.set_is_hanji_first(settings.hanji_first);
  config.set_output_both_scripts(false);
  config.set_candidate_display_mode(display_mode(settings.candidate_display));
  // The meaning is reversed on the wire: uppercase allowed (true) is sent as force lowercase
  // false.
  config.set_force_lowercase_nasal_marker(!settings.nasal_marker_uppercase);
  config.set_tps_or_maps_to_er(true);
  // Added for phonetic input only. In the other modes the field stays absent, which a receiver can
  // tell from a message with all toggles off.
  if (settings.input_mode == InputMode::Tps) {
    *config.mutable_hanji_conversion()->mutable_toggles() =
        settings.dictionary_sources.to_toggles();
  }
  config.set_syllable_separator(separator(settings.syllable_separator));
  return config;
}

}  // namespace hoana::desktop_core::engine::bridge
