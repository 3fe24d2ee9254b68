/*
 * Works out which chord each field really has and finds the action for a press. `from_document`
 * reads one stored value per field, and `resolve` lays those over the shipped chords, removes
 * duplicates and then gives commit keys back. `action_for` scans the finished array. The arrays
 * all run parallel to `kChordFields`, so one index means the same field in each. The shipped
 * chords are the only shared state, filled on first use and read-only afterwards.
 */
#include "desktop/core/keys/bindings.h"

#include <variant>

#include "desktop/core/settings/document.h"
#include "desktop/core/settings/setting_keys.h"

namespace hoana::desktop_core::keys::bindings {
namespace {

using action::kChordFieldCount;
using action::kChordFields;
using stored_chords::NotStored;
using stored_chords::StoredAsNoChord;

using Chords = std::array<std::optional<ComposingKeyChord>, kChordFieldCount>;
using ShippedChords = std::array<std::optional<ComposingKeyChord>, kChordFieldCount>;

// Built once: the bindings are rebuilt on every key.
const ShippedChords& shipped_chords() {
  // C++ runs the initialiser of a local static once, even with several threads. Fields 7, 8 and 9
  // stay empty, as the action table ships no chord for them.
  static const ShippedChords shipped = [] {
    ShippedChords chords;
    for (std::size_t i = 0; i < kChordFieldCount; ++i) {
      chords[i] = action::shipped_chord(kChordFields[i].action, kChordFields[i].field);
    }
    return chords;
  }();
  return shipped;
}

// Shipped chords first, so that a chord the user chose wins over one that came with the
// program; within each group the later field keeps a chord both hold.
void remove_duplicates(Chords& chords, const ShippedChords& shipped) {
  // Holds each field index exactly once: the two loops below split the fields by the same
  // comparison.
  std::array<std::size_t, kChordFieldCount> walk;
  std::size_t count = 0;
  for (std::size_t i = 0; i < kChordFieldCount; ++i) {
    // Only the value counts, so a user who stored the shipped chord is treated like one who stored
    // nothing.
    if (chords[i] == shipped[i]) walk[count++] = i;
  }
  for (std::size_t i = 0; i < kChordFieldCount; ++i) {
    if (chords[i] != shipped[i]) walk[count++] = i;
  }
  // The fields that currently keep a chord. No two of them hold the same one, so the search below
  // can stop at its first match.
  std::array<std::size_t, kChordFieldCount> claimed;
  std::size_t claims = 0;
  for (const std::size_t field : walk) {
    if (!chords[field]) continue;
    bool taken_over = false;
    for (std::size_t c = 0; c < claims; ++c) {
      // The field walked later wins. If the user gives Tab to PageForward, NextCandidate claims
      // its shipped Tab in the first group, then PageForward comes in the second group, clears
      // that field and takes over its claim.
      if (chords[claimed[c]] == chords[field]) {
        chords[claimed[c]].reset();
        claimed[c] = field;
        taken_over = true;
        break;
      }
    }
    if (!taken_over) claimed[claims++] = field;
  }
}

// An action left with no key at all by the user gets its shipped first chord back, unless that
// chord now belongs to another field: otherwise nothing would commit the composition.
void restore_commit_key(Chords& chords, const ShippedChords& shipped, ComposingAction action) {
  // Both lookups are dereferenced untested, so the action must have a primary and a second field
  // in `kChordFields`. The two commit actions do; NextCandidate would not.
  const std::size_t primary = *action::field_index(action, ChordField::Primary);
  const std::size_t second = *action::field_index(action, ChordField::Second);
  if (chords[primary] || chords[second] || !shipped[primary]) return;
  // Giving back a chord that another field holds would break the rule that no two fields share
  // one.
  for (const auto& chord : chords) {
    if (chord == shipped[primary]) return;
  }
  chords[primary] = shipped[primary];
}

}  // namespace

// Takes the same path as a document with nothing stored, so the defaults cannot differ from what
// an untouched document gives.
ComposingKeyBindings ComposingKeyBindings::defaults() {
  StoredChords nothing;
  nothing.fill(NotStored{});
  return resolve(nothing, false);
}

ComposingKeyBindings ComposingKeyBindings::from_document(const SettingsDocument& document,
                                                         DesktopPlatform platform) {
  StoredChords stored;
  for (std::size_t i = 0; i < kChordFieldCount; ++i) {
    stored[i] = stored_chords::stored_composing_chord(document, kChordFields[i].action,
                                                      kChordFields[i].field, platform);
  }
  // Only this exact text selects the digit slots; any other value leaves the letters.
  const bool telex =
      document.raw_string(settings::document::kToneInputScheme.name) == std::string_view("telex");
  ComposingKeyBindings bindings = resolve(stored, telex);
  // Set after `resolve`, which returns a fresh object with these two members at their defaults.
  bindings.input_mode = document.choice(settings::document::kInputMode);
  bindings.candidate_window_enabled = document.boolean(settings::document::kCandidateWindowEnabled);
  return bindings;
}

ComposingKeyBindings ComposingKeyBindings::resolve(const StoredChords& stored, bool telex) {
  const ShippedChords& shipped = shipped_chords();
  ComposingKeyBindings bindings;
  for (std::size_t i = 0; i < kChordFieldCount; ++i) {
    // A stored chord is used and a field with nothing stored gets the shipped one. Any other
    // stored value leaves the field unbound, which is how a user can clear a shipped chord.
    if (const auto* chord = std::get_if<ComposingKeyChord>(&stored[i])) {
      bindings.chords[i] = *chord;
    } else if (std::holds_alternative<NotStored>(stored[i])) {
      bindings.chords[i] = shipped[i];
    }
  }
  // Duplicates go first because removing them can take a commit action's last chord. If Ctrl+M is
  // the only chord of both ConfirmHighlighted and CommitLiteral, the later field keeps it, and
  // ConfirmHighlighted then gets Enter back.
  remove_duplicates(bindings.chords, shipped);
  restore_commit_key(bindings.chords, shipped, ComposingAction::ConfirmHighlighted);
  restore_commit_key(bindings.chords, shipped, ComposingAction::CommitLiteral);
  bindings.slot_key_set =
      telex ? intent::CandidateSlotKeySet::Digits : intent::CandidateSlotKeySet::Letters;
  return bindings;
}

std::optional<ComposingAction> ComposingKeyBindings::action_for(
    const ComposingKeyBindings& bindings, const key_event::KeyEventSnapshot& snapshot,
    DesktopPlatform platform) {
  // The key is preferred and the text is the fallback; a press with neither cannot match.
  if (!snapshot.key && !snapshot.text) return std::nullopt;
  // Normalised once; the fields are in action order, each action's fields in field order.
  const std::string pressed =
      ComposingKeyChord::normalized(snapshot.key ? *snapshot.key : *snapshot.text, platform);
  const Modifiers modifiers = snapshot.modifiers();
  for (std::size_t i = 0; i < kChordFieldCount; ++i) {
    const auto& chord = bindings.chords[i];
    // Modifiers must be equal, not merely included, so Shift+Tab finds PreviousCandidate and not
    // the plain Tab of NextCandidate.
    if (chord && chord->key() == pressed && chord->modifiers() == modifiers) {
      return kChordFields[i].action;
    }
  }
  return std::nullopt;
}

// None stands both for a field the action does not have and for a field that is unbound.
std::optional<ComposingKeyChord> ComposingKeyBindings::chord(const ComposingKeyBindings& bindings,
                                                             ComposingAction action,
                                                             ChordField field) {
  const auto index = action::field_index(action, field);
  if (!index) return std::nullopt;
  return bindings.chords[*index];
}

}  // namespace hoana::desktop_core::keys::bindings
