// The Shortcuts page as a table: its groups, each row's title and the bindings it edits, the
// subtitles of the output rows and what Reset to Defaults removes.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "desktop/core/keys/recorder.h"
#include "desktop/core/settings/document.h"
#include "desktop/core/strings/generated.h"

namespace hoana::linux_settings::pages {

using desktop_core::keys::action::ComposingAction;
using desktop_core::keys::recorder::RecorderTarget;

struct ShortcutRow {
  desktop_core::strings::generated::StringKey title;
  std::vector<RecorderTarget> targets;
};

struct ShortcutGroup {
  desktop_core::strings::generated::StringKey title;
  std::vector<ShortcutRow> rows;
  // The information row of the fixed caret keys closes the group.
  bool caret_keys_row = false;
};

// The five titled groups, in page order.
const std::vector<ShortcutGroup>& shortcut_groups();

// The subtitle of the row of composing action 4, 5 or 6: Shift with the slot keys on the row
// that commits in the other script, outside the phonetic symbols; empty otherwise.
std::string output_subtitle(ComposingAction action,
                            const desktop_core::settings::document::SettingsDocument& document);

// The fixed caret keys the information row lists.
std::string caret_keys_text();

// Removes every binding key of the page.
void reset_shortcuts(desktop_core::settings::document::SettingsDocument& document);

}  // namespace hoana::linux_settings::pages
