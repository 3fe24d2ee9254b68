/*
 * Turns raw key events into recorder decisions and bindings into button text, with no widget
 * involved. key_step reads an event into either a lone modifier or a press. on_press evaluates
 * that press against the target held in RecorderState and reports back through PressOutcome. The
 * caller saves an accepted chord and redraws, since nothing here touches the settings document
 * except to read it.
 */
#include "linux/settings/recorder_state.h"

#include "desktop/core/keys/bindings.h"
#include "desktop/core/strings/string_resolver.h"
#include "linux/platform/key_translation.h"

namespace hoana::linux_settings::window {
namespace {

using desktop_core::DesktopPlatform;
using desktop_core::strings::resolve_text;
using desktop_core::strings::generated::StringKey;
namespace recorder = desktop_core::keys::recorder;
namespace platform_keys = linux_platform::key_translation;

}  // namespace

KeyStep key_step(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state) {
  KeyStep step;
  if (platform_keys::is_modifier_or_lock(keyval)) {
    step.modifier_key = true;
    return step;
  }
  step.press.text = platform_keys::text_of(keyval);
  step.press.virtual_key = platform_keys::virtual_key_of(keycode);
  step.press.shift = (state & kShiftMask) != 0;
  step.press.control = (state & kControlMask) != 0;
  step.press.alt = (state & kAltMask) != 0;
  step.press.super = (state & kSuperMask) != 0;
  return step;
}

PressOutcome on_press(RecorderState& state, std::uint32_t keyval, std::uint32_t keycode,
                      std::uint32_t modifiers) {
  PressOutcome outcome;
  // Keys in held_keys are taken even when nothing is recorded. If the press with keycode 45 is
  // accepted, recording ends, but its repeats are still swallowed until on_release erases 45;
  // otherwise they would reach the focused widget.
  if (!state.recording_target && !state.held_keys.contains(keycode)) return outcome;
  outcome.consumed = true;
  KeyStep step = key_step(keyval, keycode, modifiers);
  // A modifier is swallowed but never enters held_keys, so it neither ends the recording nor asks
  // for a redraw.
  if (step.modifier_key) return outcome;
  outcome.refresh = true;
  // A repeat, or a key still held after its recording ended.
  if (!state.held_keys.insert(keycode).second || !state.recording_target) return outcome;

  // Copied because cancel() below empties the optional, while the accepted outcome still needs the
  // target.
  const RecorderTarget target = *state.recording_target;
  const recorder::RecorderOutcome result =
      recorder::evaluate_press(step.press, target.is_global(), DesktopPlatform::Linux);
  if (std::holds_alternative<recorder::Cancelled>(result)) {
    state.cancel();
  } else if (const auto* rejected = std::get_if<recorder::Rejected>(&result)) {
    // The target stays set after a rejection, so the next key is another try for the same binding.
    state.recording_rejection = rejected->rejection;
  } else if (const auto* accepted = std::get_if<recorder::Accepted>(&result)) {
    state.cancel();
    outcome.refresh = false;
    outcome.accepted.emplace(target, accepted->chord);
  }
  return outcome;
}

std::optional<ComposingKeyChord> effective_chord(
    RecorderTarget target, const desktop_core::settings::document::SettingsDocument& document) {
  if (target.is_global()) {
    return desktop_core::keys::shortcut_actions::chord_in(target.global_action(), document,
                                                          DesktopPlatform::Linux);
  }
  using desktop_core::keys::bindings::ComposingKeyBindings;
  const auto bindings = ComposingKeyBindings::from_document(document, DesktopPlatform::Linux);
  return ComposingKeyBindings::chord(bindings, target.composing_action(), target.field());
}

std::string slot_label(const std::optional<ComposingKeyChord>& chord, bool recording,
                       std::optional<RecorderRejection> rejection,
                       desktop_core::strings::DisplayLanguage language) {
  StringKey key = StringKey::i18n_desktop_shortcutUnbound;
  if (recording) {
    // Empty has its own text; every other rejection reads as taken.
    key = !rejection                               ? StringKey::i18n_desktop_shortcutRecording
          : *rejection == RecorderRejection::Empty ? StringKey::i18n_desktop_shortcutRejectedNoKey
                                                   : StringKey::i18n_desktop_shortcutRejectedTaken;
  } else if (chord) {
    return ComposingKeyChord::display(*chord, DesktopPlatform::Linux);
  }
  return std::string(resolve_text(language, key));
}

}  // namespace hoana::linux_settings::window
