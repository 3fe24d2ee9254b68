// Keeps one chord from being bound twice across the global shortcuts and the composing
// bindings. Every operation edits the given document in memory; saving it is the caller's.
#pragma once

#include <optional>
#include <vector>

#include "desktop/core/keys/action.h"
#include "desktop/core/keys/bindings.h"
#include "desktop/core/keys/chord.h"
#include "desktop/core/keys/shortcut_actions.h"
#include "desktop/core/platform.h"

namespace hoana::desktop_core::keys::shortcut_conflicts {

using action::ChordFieldRef;
using chord::ComposingKeyChord;
using settings::document::SettingsDocument;
using shortcut_actions::ShortcutAction;

// The composing fields, in field order, whose effective chord in `bindings` or whose stored
// chord equals `chord` exactly.
std::vector<ChordFieldRef> composing_fields_holding(const SettingsDocument& document,
                                                    const bindings::ComposingKeyBindings& bindings,
                                                    const ComposingKeyChord& chord,
                                                    std::optional<ChordFieldRef> except,
                                                    DesktopPlatform platform);

// The other global actions with the same chord as `action`; empty when it has none.
std::vector<ShortcutAction> conflicting_global_actions(const SettingsDocument& document,
                                                       ShortcutAction action,
                                                       DesktopPlatform platform);

// After a chord was recorded for a global action: every other holder of it loses it.
void resolve_after_global_recording(SettingsDocument& document, ShortcutAction action,
                                    DesktopPlatform platform);
// Before a chord is stored for a composing field: every other holder of it loses it.
void resolve_after_composing_recording(SettingsDocument& document, action::ComposingAction action,
                                       action::ChordField field, const ComposingKeyChord& chord,
                                       DesktopPlatform platform);

// Global actions on their default chord while another action was recorded with that chord.
std::vector<ShortcutAction> defaults_shadowed_by_recordings(const SettingsDocument& document,
                                                            DesktopPlatform platform);

// The reconciliation of the first key: what the user recorded wins over what was shipped, and
// stored global chords that would swallow typing are cleared.
void resolve_across_registries(SettingsDocument& document, DesktopPlatform platform);

}  // namespace hoana::desktop_core::keys::shortcut_conflicts
