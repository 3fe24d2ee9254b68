/*
 * Builds what a Linux front end shows around the composition and routes a chosen menu entry to its
 * action. The rows, the label and the indicator are computed from a settings document, so values
 * taken from the same document agree with each other. The indicator is a small index that
 * mode_icon and mode_symbol turn into an icon name or a short text. Each row that is not a
 * separator carries a string id, and activate_menu expects that same id back when the row is
 * chosen.
 */
#include "linux/core/chrome.h"

#include <algorithm>
#include <array>

#include "desktop/core/keys/input_method_menu.h"
#include "desktop/core/settings/setting_keys.h"
#include "desktop/core/strings/generated.h"
#include "engine/log/log.h"
#include "linux/core/launch_seam.h"

namespace hoana::linux_core::chrome {
namespace {

constexpr std::string_view kTarget = "hoana_linux_core::chrome";

namespace shortcuts = desktop_core::keys::shortcut_actions;
using desktop_core::DesktopPlatform;
using desktop_core::settings::choices::CandidateDisplayChoice;
using desktop_core::strings::generated::StringKey;

// The actions with a menu entry, in menu order.
constexpr std::array<ShortcutAction, 4> kMenuActions = {
    ShortcutAction::ToggleRomanization, ShortcutAction::ToggleTps,
    ShortcutAction::CycleCandidateDisplayMode, ShortcutAction::ShowTpsKeyboard};

// Indexed by the result of mode_indicator, as is kSymbols: a change of order or a new entry has to
// be made in all three places.
constexpr std::array<std::string_view, 5> kIcons = {"sowlan-tl-hanji", "sowlan-tl-romanization",
                                                    "sowlan-poj-hanji", "sowlan-poj-romanization",
                                                    "sowlan-tps"};
constexpr std::array<std::string_view, 5> kSymbols = {"\xE5\x8F\xB0", "Ts", "\xE7\x99\xBD", "Ch",
                                                      "\xE6\x96\xB9"};  // 台 Ts 白 Ch 方

StringKey display_key(CandidateDisplayChoice display) {
  switch (display) {
    case CandidateDisplayChoice::RomanOnly:
      return StringKey::i18n_settings_candidateDisplayModeRomanOnly;
    case CandidateDisplayChoice::Combined:
      return StringKey::i18n_settings_candidateDisplayModeCombined;
    case CandidateDisplayChoice::SideBySide:
      break;
  }
  return StringKey::i18n_settings_candidateDisplayModeSideBySide;
}

}  // namespace

std::vector<MenuItem> menu_items(runtime::Runtime& runtime) {
  return menu_items(runtime.desktop, *runtime.desktop.settings()->current());
}

std::vector<MenuItem> menu_items(const desktop_core::runtime::DesktopRuntime& desktop,
                                 const SettingsDocument& document) {
  namespace menu = desktop_core::keys::input_method_menu;
  std::vector<MenuItem> items;
  for (auto& row : menu::menu_rows(desktop.strings(), document, DesktopPlatform::Linux)) {
    // An empty row from menu_rows stands for a separator, which gets neither id nor title.
    if (!row) {
      items.push_back({true, {}, {}, std::nullopt});
      continue;
    }
    // These two rows get fixed ids, the ones activate_menu compares with. Only the remaining
    // action values are cast to ShortcutAction and named.
    const std::string_view id = row->action == menu::kSettingsAction ? std::string_view("settings")
                                : row->action == menu::kAboutAction
                                    ? std::string_view("about")
                                    : shortcuts::name(static_cast<ShortcutAction>(row->action));
    items.push_back({false, id, std::move(row->label), std::move(row->accelerator)});
  }
  return items;
}

Menu menu(const desktop_core::runtime::DesktopRuntime& desktop) {
  const auto document = desktop.settings()->current();
  return {mode_label(desktop, *document), mode_indicator(*document),
          menu_items(desktop, *document)};
}

std::string mode_label(runtime::Runtime& runtime, const SettingsDocument& document) {
  return mode_label(runtime.desktop, document);
}

std::string mode_label(const desktop_core::runtime::DesktopRuntime& desktop,
                       const SettingsDocument& document) {
  const auto strings = desktop.strings();
  const auto engine = document.engine_settings();
  // The phonetic symbols return early because their label leaves out the candidate display.
  if (engine.input_mode == InputMode::Tps) {
    return std::string(strings.resolve(StringKey::i18n_settings_tpsMode));
  }
  const StringKey mode = engine.input_mode == InputMode::Poj ? StringKey::i18n_settings_pojMode
                                                             : StringKey::i18n_settings_tlMode;
  std::string label(strings.resolve(mode));
  label += " \xC2\xB7 ";  // middle dot
  label += strings.resolve(display_key(engine.candidate_display));
  return label;
}

std::uint8_t mode_indicator(const SettingsDocument& document) {
  const auto engine = document.engine_settings();
  // Each romanization has a pair of numbers, the even one for hanji first: Poj without hanji_first
  // gives 3, which mode_icon turns into "sowlan-poj-romanization". Under Tps hanji_first plays no
  // part.
  switch (engine.input_mode) {
    case InputMode::Tps:
      return 4;
    case InputMode::Poj:
      return engine.hanji_first ? 2 : 3;
    case InputMode::TaiLo:
      break;
  }
  return engine.hanji_first ? 0 : 1;
}

std::string_view mode_icon(std::uint8_t indicator) {
  // The limit keeps the read inside the table: 9 becomes 4 and gives "sowlan-tps". The view refers
  // to a string literal, so callers may keep it.
  return kIcons[std::min<std::size_t>(indicator, kIcons.size() - 1)];
}

std::string_view mode_symbol(std::uint8_t indicator) {
  return kSymbols[std::min<std::size_t>(indicator, kSymbols.size() - 1)];
}

std::vector<executor::Emit> activate_menu(runtime::Runtime& runtime, ContextToken token,
                                          EngineState& state, std::string_view id) {
  // About goes straight to the settings launcher and leaves the engine state untouched; the other
  // known ids go through perform_global.
  if (id == "about") {
    launch_seam::open_settings("about");
    return {};
  }
  if (id == "settings") {
    return perform_global(runtime, token, state, ShortcutAction::OpenLastSettingsPane);
  }
  // Only the names in kMenuActions are accepted, so the name of a global action without a menu
  // entry ends up as an unknown row and is not performed.
  for (const ShortcutAction action : kMenuActions) {
    if (id == shortcuts::name(action)) return perform_global(runtime, token, state, action);
  }
  // Our ids are printable ASCII; anything else from the front end is not written to the log.
  const bool printable =
      std::all_of(id.begin(), id.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  // Bytes from 0x80 up fail the test above whether char is signed or not: they are either negative
  // or beyond 0x7E. An empty id passes it and is logged as empty.
  log::warn(kTarget, "menu.unknown_row", "id", printable ? id : std::string_view("<unprintable>"));
  return {};
}

}  // namespace hoana::linux_core::chrome
