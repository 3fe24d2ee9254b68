/*
 * Describes each composing action through constant tables indexed by the action's enum value: its
 * shipped chords and label here, its settings keys in the settings code. The action's name is cut
 * out of its settings key, and `from_raw` searches those same names, so the two directions cannot
 * drift apart. `shipped_chord` runs a table row through the ordinary chord rules, and `intent`
 * gives the command that a bound press leads to. Nothing here changes at run time.
 */
#include "desktop/core/keys/action.h"

#include "desktop/core/settings/setting_keys.h"

namespace hoana::desktop_core::keys::action {
namespace {

using intent::ComposingKeyIntent;
using navigation::CandidateNavigation;
using strings::generated::StringKey;

// A shipped chord can ask for Shift only; the table has no place for another modifier.
struct Shipped {
  std::string_view key;  // empty: no shipped chord
  bool shift;
};

// One row per action, found by position alone: row 4 has to be ConfirmHighlighted because its enum
// value is 4.
struct ActionInfo {
  Shipped primary;
  Shipped second;
  StringKey label;
};

// In action order, as settings::document::kComposingShortcutKeys.
constexpr std::array<ActionInfo, 7> kInfo{{
    {{"\t", false}, {}, StringKey::i18n_desktop_actionNextCandidate},
    {{"\t", true}, {}, StringKey::i18n_desktop_actionPreviousCandidate},
    {{"]", false}, {}, StringKey::i18n_common_pageNext},
    {{"[", false}, {}, StringKey::i18n_common_pagePrevious},
    {{"\r", false}, {" ", false}, StringKey::i18n_desktop_actionConfirmHighlighted},
    {{"\r", true}, {}, StringKey::i18n_desktop_actionCommitLiteral},
    {{}, {}, StringKey::i18n_desktop_actionCommitAlternateScript},
}};

// Compares the lengths only. The order of the two tables has to be kept in step by hand.
static_assert(kInfo.size() == settings::document::kComposingShortcutKeys.size());

// The remainder keeps the index inside the table even for a value outside the enum: 7 would wrap
// to 0.
std::size_t index_of(ComposingAction action) {
  return static_cast<std::size_t>(action) % kInfo.size();
}

const ActionInfo& info_of(ComposingAction action) { return kInfo[index_of(action)]; }

// Static texts, so that the key path looks settings up without building a name.
const settings::document::ComposingShortcutKeys& keys_of(ComposingAction action) {
  return settings::document::kComposingShortcutKeys[index_of(action)];
}

}  // namespace

// Searches the field list, so ConfirmHighlighted's second field gives 5, while a second field for
// NextCandidate gives none.
std::optional<std::size_t> field_index(ComposingAction action, ChordField field) {
  for (std::size_t i = 0; i < kChordFields.size(); ++i) {
    if (kChordFields[i] == ChordFieldRef{action, field}) return i;
  }
  return std::nullopt;
}

// Relies on each primary settings key starting with the shared prefix. The view points into static
// text and needs no owner.
std::string_view name(ComposingAction action) {
  return keys_of(action).primary.substr(settings::document::kComposingShortcutPrefix.size());
}

std::optional<ComposingAction> from_raw(std::string_view name) {
  for (const ComposingAction action : kComposingActions) {
    // The qualification is needed because the parameter `name` hides the function.
    if (action::name(action) == name) return action;
  }
  return std::nullopt;
}


std::string_view settings_key_name(ComposingAction action, ChordField field) {
  const settings::document::ComposingShortcutKeys& keys = keys_of(action);
  return field == ChordField::Second ? keys.second : keys.primary;
}

// Takes a name without checking that an action has it, and returns an owned string because the
// text is put together here.
std::string settings_key_name_for_raw(std::string_view name) {
  return std::string(settings::document::kComposingShortcutPrefix) + std::string(name);
}

std::optional<chord::ComposingKeyChord> shipped_chord(ComposingAction action, ChordField field) {
  const ActionInfo& info = info_of(action);
  const Shipped& shipped = field == ChordField::Second ? info.second : info.primary;
  if (shipped.key.empty()) return std::nullopt;
  // The fixed platform does not affect the result: `make` only hands it to `normalized`, which
  // ignores it.
  auto made = chord::ComposingKeyChord::make(shipped.key, Modifiers{.shift = shipped.shift},
                                             DesktopPlatform::Linux);
  // A table entry that breaks the chord rules, such as a bare letter, would come out as no shipped
  // chord.
  if (!made) return std::nullopt;
  return *std::move(made);
}

StringKey label_key(ComposingAction action) { return info_of(action).label; }

ComposingKeyIntent intent(ComposingAction action) {
  switch (action) {
    case ComposingAction::NextCandidate:
      return ComposingKeyIntent::navigate(CandidateNavigation::NextCandidate);
    case ComposingAction::PreviousCandidate:
      return ComposingKeyIntent::navigate(CandidateNavigation::PreviousCandidate);
    case ComposingAction::PageForward:
      return ComposingKeyIntent::navigate(CandidateNavigation::PageDown);
    case ComposingAction::PageBackward:
      return ComposingKeyIntent::navigate(CandidateNavigation::PageUp);
    case ComposingAction::ConfirmHighlighted:
      return ComposingKeyIntent(ComposingKeyIntent::Kind::CommitHighlightedCandidate);
    case ComposingAction::CommitLiteral:
      return ComposingKeyIntent(ComposingKeyIntent::Kind::Commit);
    // Leaves the switch for the shared return below, which also answers for a value outside the
    // enum.
    case ComposingAction::CommitAlternateScript:
      break;
  }
  return ComposingKeyIntent(ComposingKeyIntent::Kind::CommitAlternateScript);
}

}  // namespace hoana::desktop_core::keys::action
