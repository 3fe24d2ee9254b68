#include "desktop/core/keys/action.h"

namespace hoana::desktop_core::keys::action {
namespace {

using intent::ComposingKeyIntent;
using navigation::CandidateNavigation;
using strings::generated::StringKey;

struct Shipped {
  std::string_view key;  // empty: no shipped chord
  bool shift;
};

struct ActionInfo {
  std::string_view name;
  std::string_view primary_key;
  std::string_view second_key;
  Shipped primary;
  Shipped second;
  StringKey label;
};

// Static texts, so that the key path looks settings up without building a name.
constexpr std::array<ActionInfo, 7> kInfo{{
    {"nextCandidate",
     "composingShortcut.nextCandidate",
     "composingShortcut.nextCandidate.second",
     {"\t", false},
     {},
     StringKey::i18n_desktop_actionNextCandidate},
    {"previousCandidate",
     "composingShortcut.previousCandidate",
     "composingShortcut.previousCandidate.second",
     {"\t", true},
     {},
     StringKey::i18n_desktop_actionPreviousCandidate},
    {"pageForward",
     "composingShortcut.pageForward",
     "composingShortcut.pageForward.second",
     {"]", false},
     {},
     StringKey::i18n_common_pageNext},
    {"pageBackward",
     "composingShortcut.pageBackward",
     "composingShortcut.pageBackward.second",
     {"[", false},
     {},
     StringKey::i18n_common_pagePrevious},
    {"confirmHighlighted",
     "composingShortcut.confirmHighlighted",
     "composingShortcut.confirmHighlighted.second",
     {"\r", false},
     {" ", false},
     StringKey::i18n_desktop_actionConfirmHighlighted},
    {"commitLiteral",
     "composingShortcut.commitLiteral",
     "composingShortcut.commitLiteral.second",
     {"\r", true},
     {},
     StringKey::i18n_desktop_actionCommitLiteral},
    {"commitAlternateScript",
     "composingShortcut.commitAlternateScript",
     "composingShortcut.commitAlternateScript.second",
     {},
     {},
     StringKey::i18n_desktop_actionCommitAlternateScript},
}};

const ActionInfo& info_of(ComposingAction action) {
  return kInfo[static_cast<std::size_t>(action) % kInfo.size()];
}

}  // namespace

std::optional<std::size_t> field_index(ComposingAction action, ChordField field) {
  for (std::size_t i = 0; i < kChordFields.size(); ++i) {
    if (kChordFields[i] == ChordFieldRef{action, field}) return i;
  }
  return std::nullopt;
}

std::string_view name(ComposingAction action) { return info_of(action).name; }

std::optional<ComposingAction> from_raw(std::string_view name) {
  for (const ComposingAction action : kComposingActions) {
    if (info_of(action).name == name) return action;
  }
  return std::nullopt;
}

bool has_stored_second(ComposingAction action) {
  return action == ComposingAction::ConfirmHighlighted ||
         action == ComposingAction::CommitLiteral ||
         action == ComposingAction::CommitAlternateScript;
}

std::string_view settings_key_name(ComposingAction action, ChordField field) {
  const ActionInfo& info = info_of(action);
  return field == ChordField::Second ? info.second_key : info.primary_key;
}

std::string settings_key_name_for_raw(std::string_view name) {
  return "composingShortcut." + std::string(name);
}

std::optional<chord::ComposingKeyChord> shipped_chord(ComposingAction action, ChordField field) {
  const ActionInfo& info = info_of(action);
  const Shipped& shipped = field == ChordField::Second ? info.second : info.primary;
  if (shipped.key.empty()) return std::nullopt;
  auto made = chord::ComposingKeyChord::make(shipped.key, Modifiers{.shift = shipped.shift},
                                             DesktopPlatform::Linux);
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
    case ComposingAction::CommitAlternateScript:
      break;
  }
  return ComposingKeyIntent(ComposingKeyIntent::Kind::CommitAlternateScript);
}

}  // namespace hoana::desktop_core::keys::action
