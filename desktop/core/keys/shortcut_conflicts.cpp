/*
 * Finds which global actions and composing fields hold a chord and unbinds the losers in the
 * settings document. The query functions take the document as const and only report holders; the
 * resolve functions act on their answers by storing an empty chord. Two of these serve a single
 * new recording, one for each kind of target, and differ in whether the chord must already be
 * stored. resolve_across_registries instead goes through the whole document and weighs recorded
 * chords against shipped ones.
 */
#include "desktop/core/keys/shortcut_conflicts.h"

#include <array>
#include <variant>

#include "desktop/core/keys/stored_chords.h"
#include "desktop/core/settings/document.h"

namespace hoana::desktop_core::keys::shortcut_conflicts {
namespace {

using action::kChordFields;
using shortcut_actions::chord_in;
using shortcut_actions::default_chord;
using shortcut_actions::kShortcutActions;
using shortcut_actions::store_in;

using GlobalChords = std::array<std::optional<ComposingKeyChord>, kShortcutActions.size()>;

GlobalChords global_chords(const SettingsDocument& document, DesktopPlatform platform) {
  GlobalChords chords;
  for (std::size_t i = 0; i < kShortcutActions.size(); ++i) {
    chords[i] = chord_in(kShortcutActions[i], document, platform);
  }
  return chords;
}

void clear_fields(SettingsDocument& document, const std::vector<ChordFieldRef>& fields,
                  DesktopPlatform platform) {
  for (const ChordFieldRef& field : fields) {
    stored_chords::set_composing_chord(document, field.action, field.field, std::nullopt, platform);
  }
}

}  // namespace

// Looks at two sources for each field, the effective binding and the stored text. A match in
// either lists the field, and a match in both lists it once. `bindings` is a snapshot the caller
// made, so its chords do not follow later writes to the document.
std::vector<ChordFieldRef> composing_fields_holding(const SettingsDocument& document,
                                                    const bindings::ComposingKeyBindings& bindings,
                                                    const ComposingKeyChord& chord,
                                                    std::optional<ChordFieldRef> except,
                                                    DesktopPlatform platform) {
  std::vector<ChordFieldRef> fields;
  for (std::size_t i = 0; i < kChordFields.size(); ++i) {
    const ChordFieldRef& field = kChordFields[i];
    // An empty `except` equals no field, so nothing is skipped in that case.
    if (except == field) continue;
    const auto stored =
        stored_chords::stored_composing_chord(document, field.action, field.field, platform);
    // Null when the stored value did not read as a chord; then only the effective binding can
    // match.
    const auto* stored_chord = std::get_if<ComposingKeyChord>(&stored);
    // Index i has to mean the same field in bindings.chords and in kChordFields.
    if (bindings.chords[i] == chord || (stored_chord != nullptr && *stored_chord == chord)) {
      fields.push_back(field);
    }
  }
  return fields;
}

std::vector<ShortcutAction> conflicting_global_actions(const SettingsDocument& document,
                                                       ShortcutAction action,
                                                       DesktopPlatform platform) {
  std::vector<ShortcutAction> actions;
  const auto chord = chord_in(action, document, platform);
  // Without this return, an unbound action would compare equal to every other unbound action and
  // report them all as conflicts.
  if (!chord) return actions;
  for (const ShortcutAction other : kShortcutActions) {
    if (other != action && chord_in(other, document, platform) == chord) actions.push_back(other);
  }
  return actions;
}

void resolve_after_global_recording(SettingsDocument& document, ShortcutAction action,
                                    DesktopPlatform platform) {
  // The list is complete before the loop starts, so the writes inside it cannot change which
  // actions are visited.
  for (const ShortcutAction other : conflicting_global_actions(document, action, platform)) {
    store_in(other, document, std::nullopt, platform);
  }
  // Read back from the document, so the recording must be stored before this function is called.
  // If the action was cleared there is no chord, and the composing fields stay as they are.
  const auto chord = chord_in(action, document, platform);
  if (!chord) return;
  const auto bindings = bindings::ComposingKeyBindings::from_document(document, platform);
  clear_fields(document,
               composing_fields_holding(document, bindings, *chord, std::nullopt, platform),
               platform);
}

// Takes the chord as a parameter because the caller stores it only afterwards. The field being
// recorded is exempt from the clearing, so recording the chord it already has does not unbind it
// here.
void resolve_after_composing_recording(SettingsDocument& document, action::ComposingAction action,
                                       action::ChordField field, const ComposingKeyChord& chord,
                                       DesktopPlatform platform) {
  const auto bindings = bindings::ComposingKeyBindings::from_document(document, platform);
  clear_fields(
      document,
      composing_fields_holding(document, bindings, chord, ChordFieldRef{action, field}, platform),
      platform);
  for (const ShortcutAction global : kShortcutActions) {
    if (chord_in(global, document, platform) == chord) {
      store_in(global, document, std::nullopt, platform);
    }
  }
}

// Works in two passes: first it gathers the chords that differ from their own action's default,
// then it looks for actions on their default that equal one of those. If ToggleTps was recorded
// with Control+Alt+c, ToggleRomanization on its default Control+Alt+c is listed. A default stored
// explicitly counts the same as a missing entry.
std::vector<ShortcutAction> defaults_shadowed_by_recordings(const SettingsDocument& document,
                                                            DesktopPlatform platform) {
  const GlobalChords chords = global_chords(document, platform);
  std::vector<ComposingKeyChord> recorded;
  for (std::size_t i = 0; i < chords.size(); ++i) {
    if (chords[i] && *chords[i] != default_chord(kShortcutActions[i])) {
      recorded.push_back(*chords[i]);
    }
  }
  std::vector<ShortcutAction> shadowed;
  for (std::size_t i = 0; i < chords.size(); ++i) {
    if (!chords[i] || *chords[i] != default_chord(kShortcutActions[i])) continue;
    for (const ComposingKeyChord& chord : recorded) {
      if (chord == *chords[i]) {
        shadowed.push_back(kShortcutActions[i]);
        // One match is enough; going on could list the same action twice.
        break;
      }
    }
  }
  return shadowed;
}

void resolve_across_registries(SettingsDocument& document, DesktopPlatform platform) {
  // 1. A default global chord gives way to another global action recorded with it.
  for (const ShortcutAction action : defaults_shadowed_by_recordings(document, platform)) {
    // Stores an empty entry, since a missing one would read as the default again.
    store_in(action, document, std::nullopt, platform);
  }
  // 2. A stored chord that would swallow a typing key (a letter, digit, hyphen or semicolon
  // without a command modifier) is cleared; other refusals stay as the user left them.
  for (const ShortcutAction action : kShortcutActions) {
    // Uses translation_in because chord_in would drop the reason for the refusal, which decides
    // here whether to clear.
    const auto reading = shortcut_actions::translation_in(action, document, platform);
    const auto* error = std::get_if<chord::ChordError>(&reading);
    if (error != nullptr && *error == chord::ChordError::NeedsModifier) {
      store_in(action, document, std::nullopt, platform);
    }
  }
  // 3 and 4. Every conflict is collected before anything changes, so that the order of the
  // actions does not decide the outcome.
  const auto bindings = bindings::ComposingKeyBindings::from_document(document, platform);
  // Keeps the chord as it was when collected, so step 5 need not reread a document it is already
  // changing.
  struct Conflict {
    ShortcutAction action;
    ComposingKeyChord chord;
    std::vector<ChordFieldRef> fields;
  };
  std::vector<Conflict> conflicts;
  for (const ShortcutAction action : kShortcutActions) {
    auto chord = chord_in(action, document, platform);
    if (!chord) continue;
    auto fields = composing_fields_holding(document, bindings, *chord, std::nullopt, platform);
    if (!fields.empty()) conflicts.push_back({action, *std::move(chord), std::move(fields)});
  }
  // 5. Whoever recorded the chord keeps it; between two shipped chords the composing field
  // gives way.
  for (const Conflict& conflict : conflicts) {
    // Decided separately for each field. Take ToggleTps on its default Control+Alt+p and a
    // composing field recorded with the same chord: global_default is true and field_shipped is
    // false, so the global action is unbound. If the field shipped with that chord, or the global
    // chord is not the action's default, the field is cleared instead.
    const bool global_default = conflict.chord == default_chord(conflict.action);
    for (const ChordFieldRef& field : conflict.fields) {
      const bool field_shipped = action::shipped_chord(field.action, field.field) == conflict.chord;
      if (global_default && !field_shipped) {
        store_in(conflict.action, document, std::nullopt, platform);
      } else {
        stored_chords::set_composing_chord(document, field.action, field.field, std::nullopt,
                                           platform);
      }
    }
  }
}

}  // namespace hoana::desktop_core::keys::shortcut_conflicts
