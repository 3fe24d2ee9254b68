/*
 * Judges key presses for the shortcut recorder and writes a recorded chord into the settings
 * document. evaluate_press decides on a press without touching any settings; RecorderTarget
 * identifies the edited field, builds its labels and stores its chord. Storing also takes the
 * chord from its other holders through shortcut_conflicts. That step follows the write for a
 * global action but precedes it for a composing field.
 */
#include "desktop/core/keys/recorder.h"

#include <array>

#include "desktop/core/keys/shortcut_conflicts.h"
#include "desktop/core/keys/stored_chords.h"
#include "desktop/core/settings/document.h"
#include "desktop/core/strings/string_resolver.h"

namespace hoana::desktop_core::keys::recorder {

std::optional<RecorderTarget> RecorderTarget::from_bytes(std::uint8_t kind, std::uint8_t number) {
  if (kind > 2) return std::nullopt;
  // Kinds 0 and 1 share the composing count and kind 2 uses the global one, so (2, 7) is accepted
  // and (2, 8) is not. The accessors cast the number back to an enum without a check and rely on
  // this one.
  const std::size_t count =
      kind == 2 ? shortcut_actions::kShortcutActions.size() : action::kComposingActions.size();
  if (number >= count) return std::nullopt;
  return RecorderTarget(kind, number);
}

std::string RecorderTarget::field_name(RecorderTarget target, strings::DisplayLanguage language) {
  const strings::StringResolver resolver(language);
  if (target.is_global()) {
    return std::string(resolver.resolve(shortcut_actions::label_key(target.global_action())));
  }
  std::string name(resolver.resolve(action::label_key(target.composing_action())));
  name += target.field() == ChordField::Second ? " 2" : " 1";
  return name;
}

std::string RecorderTarget::clear_accessible_name(RecorderTarget target,
                                                  strings::DisplayLanguage language) {
  const strings::StringResolver resolver(language);
  return std::string(resolver.resolve(strings::generated::StringKey::i18n_common_delete)) + " " +
         field_name(target, language);
}

std::string RecorderTarget::field_accessible_name(RecorderTarget target,
                                                  strings::DisplayLanguage language,
                                                  std::string_view chord_text) {
  return field_name(target, language) + ": " + std::string(chord_text);
}

void RecorderTarget::store(RecorderTarget target, SettingsDocument& document,
                           const std::optional<ComposingKeyChord>& chord,
                           DesktopPlatform platform) {
  if (target.is_global()) {
    // The write comes first because the resolver reads the chord back from the document. When the
    // field is cleared it finds no chord there and leaves the other holders alone.
    shortcut_actions::store_in(target.global_action(), document, chord, platform);
    shortcut_conflicts::resolve_after_global_recording(document, target.global_action(), platform);
    return;
  }
  // The chord is not in the document yet, so it is passed along for the comparison. Clearing a
  // field skips this step, as there is nothing to take from others.
  if (chord) {
    shortcut_conflicts::resolve_after_composing_recording(document, target.composing_action(),
                                                          target.field(), *chord, platform);
  }
  stored_chords::set_composing_chord(document, target.composing_action(), target.field(), chord,
                                     platform);
}

std::string_view debug_name(RecorderRejection rejection) {
  static constexpr std::array<std::string_view, 6> kNames = {
      "NeedsModifier", "Reserved", "Empty", "SuperKey", "NotPrintable", "NeedsSecondModifier"};
  return kNames[static_cast<std::size_t>(rejection) % kNames.size()];
}

RecorderOutcome evaluate_press(const RecorderPress& press, bool global, DesktopPlatform platform) {
  if (press.repeat) return Ignored{};
  const Modifiers modifiers = press.modifiers();
  // Only bare keys are caught here; Escape with a modifier goes on to be judged as a chord.
  if (modifiers.none() && press.text && press.text->size() == 1) {
    const char c = press.text->front();
    if (c == '\x08' || c == '\x7F') return Ignored{};
    if (c == '\x1B') return Cancelled{};
  }
  auto made =
      ComposingKeyChord::make_from_press(press.text, modifiers, press.virtual_key, platform);
  // The cast relies on the chord's errors having the same numbers as the first three rejections.
  if (!made) return Rejected{static_cast<RecorderRejection>(made.error())};
  if (global) {
    if (const auto rejection = global_rejection(*made)) return Rejected{*rejection};
  }
  return Accepted{*std::move(made)};
}

std::optional<RecorderRejection> global_rejection(const ComposingKeyChord& chord) {
  const std::string& key = chord.key();
  // The length is tested first so that front() never meets an empty key. A character of several
  // UTF-8 bytes fails the same test.
  if (key.size() != 1 || key.front() < 0x20 || key.front() > 0x7E) {
    return RecorderRejection::NotPrintable;
  }
  if (chord.super()) return RecorderRejection::SuperKey;
  // Control+Alt and Control+Shift pass, and so does a key with no modifier at all, such as the
  // default grave accent; Control or Alt by itself does not.
  if ((chord.control() && !chord.alt() && !chord.shift()) ||
      (chord.alt() && !chord.control() && !chord.shift())) {
    return RecorderRejection::NeedsSecondModifier;
  }
  return std::nullopt;
}

}  // namespace hoana::desktop_core::keys::recorder
