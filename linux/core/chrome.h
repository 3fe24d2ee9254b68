// Everything around the composition a Linux front end shows or triggers: the input-method menu,
// the mode label and indicator, and the eight global actions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/keys/candidate_slot_key_set.h"
#include "desktop/core/keys/shortcut_actions.h"
#include "desktop/core/settings/choices.h"
#include "desktop/core/settings/document.h"
#include "desktop/core/settings/engine_settings.h"
#include "linux/core/emit.h"
#include "linux/core/engine_state.h"
#include "linux/core/runtime.h"

namespace hoana::linux_core::chrome {

using desktop_core::keys::intent::CandidateSlotKeySet;
using desktop_core::keys::shortcut_actions::ShortcutAction;
using desktop_core::settings::choices::InputMode;
using desktop_core::settings::document::SettingsDocument;
using runtime::ContextToken;
using session::EngineState;

struct MenuItem {
  bool separator = false;
  // The action's id, "settings" or "about"; empty for a separator.
  std::string_view id;
  std::string title;
  // The written shortcut of the entry's action; none when it is unbound.
  std::optional<std::string> detail;

  bool operator==(const MenuItem&) const = default;
};

// The eight rows of the Linux menu, in the display language of the current settings.
std::vector<MenuItem> menu_items(runtime::Runtime& runtime);
// The same rows for `document`; front ends that draw the menu themselves start here.
std::vector<MenuItem> menu_items(const desktop_core::runtime::DesktopRuntime& desktop,
                                 const SettingsDocument& document);
// The whole menu as a front end draws it, read from one document so that its label and rows
// cannot disagree.
struct Menu {
  std::string mode_label;
  std::uint8_t indicator = 0;
  std::vector<MenuItem> items;
};
Menu menu(const desktop_core::runtime::DesktopRuntime& desktop);

// "Tâi-lô · Hanji–Romanization Pairing"; the phonetic symbols alone.
std::string mode_label(runtime::Runtime& runtime, const SettingsDocument& document);
std::string mode_label(const desktop_core::runtime::DesktopRuntime& desktop,
                       const SettingsDocument& document);
// 0 to 4: the index into the front ends' icon and symbol tables.
std::uint8_t mode_indicator(const SettingsDocument& document);
// "sowlan-tl-hanji", ... and "台", ... for an indicator; the last entry for any larger value.
std::string_view mode_icon(std::uint8_t indicator);
std::string_view mode_symbol(std::uint8_t indicator);

std::vector<executor::Emit> activate_menu(runtime::Runtime& runtime, ContextToken token,
                                          EngineState& state, std::string_view id);
// Does nothing at all in an input mode the action does not act in.
std::vector<executor::Emit> perform_global(runtime::Runtime& runtime, ContextToken token,
                                           EngineState& state, ShortcutAction action);
// Leaves the composition alone: a switch across the phonetic symbols commits it on the next key.
void switch_input_mode(runtime::Runtime& runtime, EngineState& state, InputMode input_mode,
                       CandidateSlotKeySet slot_key_set,
                       desktop_core::settings::engine_settings::InputModeSwitch target,
                       std::vector<executor::Emit>& emits);
// Inserts the picker's symbol `index` and records it as recent; nothing for an absent or
// out-of-range index or a closed picker.
std::vector<executor::Emit> pick_symbol(runtime::Runtime& runtime, ContextToken token,
                                        EngineState& state, const SettingsDocument& document,
                                        InputMode input_mode, CandidateSlotKeySet slot_key_set,
                                        std::optional<std::size_t> index);
// After a display setting changed: the open list is fetched again (`refetch`) or only laid out
// anew.
void represent_open_list(runtime::Runtime& runtime, ContextToken token, EngineState& state,
                         const SettingsDocument& document, bool refetch);

}  // namespace hoana::linux_core::chrome
