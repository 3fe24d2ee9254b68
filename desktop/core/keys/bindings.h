// The effective chords of the composing actions, rebuilt from the settings document for every
// key: stored values override the shipped chords, no two fields keep one chord, and the two
// commit actions get their shipped key back when they were left without any.
#pragma once

#include <array>
#include <optional>

#include "desktop/core/keys/action.h"
#include "desktop/core/keys/candidate_slot_key_set.h"
#include "desktop/core/keys/chord.h"
#include "desktop/core/keys/key_event.h"
#include "desktop/core/keys/stored_chords.h"
#include "desktop/core/platform.h"
#include "desktop/core/settings/choices.h"

namespace hoana::desktop_core::settings::document {
class SettingsDocument;
}

namespace hoana::desktop_core::keys::bindings {

using action::ChordField;
using action::ComposingAction;
using chord::ComposingKeyChord;
using settings::document::SettingsDocument;

// What the document stores for each field, in field order (`action::kChordFields`).
using StoredChords = std::array<stored_chords::StoredComposingChord, action::kChordFieldCount>;

struct ComposingKeyBindings {
  // The effective chord of each field, in field order; an unbound field has none.
  std::array<std::optional<ComposingKeyChord>, action::kChordFieldCount> chords;
  settings::choices::InputMode input_mode = settings::choices::InputMode::TaiLo;
  // Digits for the telex tone scheme, whose letters are tone keys.
  intent::CandidateSlotKeySet slot_key_set = intent::CandidateSlotKeySet::Letters;
  bool candidate_window_enabled = true;

  bool operator==(const ComposingKeyBindings&) const = default;

  // The shipped bindings: nothing stored, the standard tone scheme.
  static ComposingKeyBindings defaults();
  static ComposingKeyBindings from_document(const SettingsDocument& document,
                                            DesktopPlatform platform);
  // The chords alone; input mode and candidate window keep their defaults.
  static ComposingKeyBindings resolve(const StoredChords& stored, bool telex);

  // The first action, in action and field order, with a chord the press matches exactly.
  static std::optional<ComposingAction> action_for(const ComposingKeyBindings& bindings,
                                                   const key_event::KeyEventSnapshot& snapshot,
                                                   DesktopPlatform platform);
  static std::optional<ComposingKeyChord> chord(const ComposingKeyBindings& bindings,
                                                ComposingAction action, ChordField field);
};

}  // namespace hoana::desktop_core::keys::bindings
