// The shortcut recorder without its widgets: what a key event of the main window means while a
// binding is being recorded, and the texts its chord buttons show.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "desktop/core/keys/recorder.h"
#include "desktop/core/settings/document.h"
#include "desktop/core/strings/display_language.h"

namespace hoana::linux_settings::window {

using desktop_core::keys::Modifiers;
using desktop_core::keys::chord::ComposingKeyChord;
using desktop_core::keys::recorder::RecorderRejection;
using desktop_core::keys::recorder::RecorderTarget;

// GDK's modifier bits, so that the key step needs no GTK.
inline constexpr std::uint32_t kShiftMask = 1u << 0;
inline constexpr std::uint32_t kControlMask = 1u << 2;
inline constexpr std::uint32_t kAltMask = 1u << 3;
inline constexpr std::uint32_t kSuperMask = 1u << 26;

// One key event as the recorder reads it: a modifier key alone, or the press to evaluate.
struct KeyStep {
  bool modifier_key = false;
  desktop_core::keys::recorder::RecorderPress press;
};
KeyStep key_step(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state);

struct RecorderState {
  // Keys pressed while the recorder took presses, until released: their repeats are its own.
  std::set<std::uint32_t> held_keys;
  std::optional<RecorderTarget> recording_target;
  std::optional<RecorderRejection> recording_rejection;

  void cancel() {
    recording_target.reset();
    recording_rejection.reset();
  }
};

struct PressOutcome {
  bool consumed = false;
  // The rows show a new state; an accepted press refreshes them through its save instead.
  bool refresh = false;
  std::optional<std::pair<RecorderTarget, ComposingKeyChord>> accepted;
};
PressOutcome on_press(RecorderState& state, std::uint32_t keyval, std::uint32_t keycode,
                      std::uint32_t modifiers);
inline void on_release(RecorderState& state, std::uint32_t keycode) {
  state.held_keys.erase(keycode);
}

// The chord in force for the target; none when unbound.
std::optional<ComposingKeyChord> effective_chord(
    RecorderTarget target, const desktop_core::settings::document::SettingsDocument& document);
// The chord button's text.
std::string slot_label(const std::optional<ComposingKeyChord>& chord, bool recording,
                       std::optional<RecorderRejection> rejection,
                       desktop_core::strings::DisplayLanguage language);

}  // namespace hoana::linux_settings::window
