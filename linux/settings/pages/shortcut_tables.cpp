/*
 * Describes the Shortcuts page as data: groups of rows, each row carrying a title key and the
 * bindings it records. The page walks shortcut_groups to build its widgets and resolves the titles
 * itself, so the table does not depend on the language. The number of targets in a row carries
 * meaning, since the page gives a subtitle to rows with two. Subtitles are worked out anew from
 * each document, whereas the table stays fixed.
 */
#include "linux/settings/pages/shortcut_tables.h"

#include "desktop/core/keys/bindings.h"
#include "desktop/core/keys/shortcut_labels.h"

namespace hoana::linux_settings::pages {
namespace {

using desktop_core::DesktopPlatform;
using desktop_core::keys::action::ChordField;
using desktop_core::keys::shortcut_actions::ShortcutAction;
using desktop_core::strings::generated::StringKey;

// Offers the primary chord alone; a second chord of the same action is not editable from such a
// row.
ShortcutRow first(StringKey title, ComposingAction action) {
  return {title, {RecorderTarget::composing(action, ChordField::Primary)}};
}
// Primary comes before Second, and both targets name the same action. The page relies on this when
// it reads the action from the first target of a two-target row.
ShortcutRow both(StringKey title, ComposingAction action) {
  return {title,
          {RecorderTarget::composing(action, ChordField::Primary),
           RecorderTarget::composing(action, ChordField::Second)}};
}
ShortcutRow global(StringKey title, ShortcutAction action) {
  return {title, {RecorderTarget::global(action)}};
}

// Groups and rows appear on the page in this order. The trailing `true` asks for the caret keys
// row; groups that omit it get the default, false.
std::vector<ShortcutGroup> build_groups() {
  return {
      {StringKey::i18n_desktop_shortcutSectionCandidateSelection,
       {first(StringKey::i18n_desktop_actionNextCandidate, ComposingAction::NextCandidate),
        first(StringKey::i18n_desktop_actionPreviousCandidate, ComposingAction::PreviousCandidate),
        first(StringKey::i18n_common_pageNext, ComposingAction::PageForward),
        first(StringKey::i18n_common_pagePrevious, ComposingAction::PageBackward)},
       true},
      {StringKey::i18n_desktop_shortcutSectionOutput,
       {both(StringKey::i18n_desktop_actionConfirmHighlighted, ComposingAction::ConfirmHighlighted),
        both(StringKey::i18n_desktop_actionCommitLiteral, ComposingAction::CommitLiteral),
        both(StringKey::i18n_desktop_actionCommitAlternateScript,
             ComposingAction::CommitAlternateScript)}},
      {StringKey::i18n_settings_outputScriptRoman,
       {global(StringKey::i18n_desktop_shortcutToggleRomanization,
               ShortcutAction::ToggleRomanization),
        global(StringKey::i18n_common_toggleTranslateSwapped,
               ShortcutAction::ToggleTranslateSwapped),
        global(StringKey::i18n_desktop_shortcutCycleCandidateDisplayMode,
               ShortcutAction::CycleCandidateDisplayMode)}},
      {StringKey::i18n_settings_tpsMode,
       {global(StringKey::i18n_desktop_shortcutToggleTps, ShortcutAction::ToggleTps),
        global(StringKey::i18n_desktop_shortcutShowTpsKeyboard, ShortcutAction::ShowTpsKeyboard)}},
      {StringKey::i18n_common_other,
       {global(StringKey::i18n_desktop_shortcutShowSymbolPicker, ShortcutAction::ShowSymbolPicker),
        global(StringKey::i18n_desktop_shortcutShowTelexGuide, ShortcutAction::ShowTelexGuide),
        global(StringKey::i18n_desktop_shortcutOpenSettings,
               ShortcutAction::OpenLastSettingsPane)}},
  };
}

}  // namespace

const std::vector<ShortcutGroup>& shortcut_groups() {
  // Built on the first call and kept until the program ends, so references to its groups and rows
  // stay valid.
  static const std::vector<ShortcutGroup> groups = build_groups();
  return groups;
}

std::string output_subtitle(ComposingAction action,
                            const desktop_core::settings::document::SettingsDocument& document) {
  using desktop_core::keys::bindings::ComposingKeyBindings;
  const auto bindings = ComposingKeyBindings::from_document(document, DesktopPlatform::Linux);
  // Tested before any label is looked up: in this input mode every action gets an empty subtitle,
  // whatever the slot keys are.
  if (bindings.input_mode == desktop_core::settings::choices::InputMode::Tps) return {};
  // An action without fixed keys has no label here and falls back to the empty string, which
  // clears the row's subtitle.
  return desktop_core::keys::shortcut_labels::fixed_keys_label(action, bindings.slot_key_set,
                                                               DesktopPlatform::Linux)
      .value_or(std::string());
}

std::string caret_keys_text() {
  return desktop_core::keys::shortcut_labels::caret_chords_label(DesktopPlatform::Linux);
}

// Passed as a function to the page's reset group. Both calls are needed: the first two groups of
// the table edit composing bindings, the other three global ones.
void reset_shortcuts(desktop_core::settings::document::SettingsDocument& document) {
  document.reset_composing_shortcuts();
  document.reset_global_shortcuts();
}

}  // namespace hoana::linux_settings::pages
