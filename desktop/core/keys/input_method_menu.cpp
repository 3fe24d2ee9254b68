/*
 * Assembles the menu from resolved labels and the chords in the settings document. Nothing is kept
 * between calls, so a changed chord shows up only in rows built afterwards.
 */
#include "desktop/core/keys/input_method_menu.h"

#include "desktop/core/keys/shortcut_actions.h"
#include "desktop/core/settings/document.h"

namespace hoana::desktop_core::keys::input_method_menu {
namespace {

using shortcut_actions::ShortcutAction;
using strings::generated::StringKey;

std::optional<std::string> accelerator(ShortcutAction action,
                                       const settings::document::SettingsDocument& document,
                                       DesktopPlatform platform) {
  const auto chord = shortcut_actions::chord_in(action, document, platform);
  // A missing chord leaves out just the accelerator; the row itself stays in the menu.
  if (!chord) return std::nullopt;
  return chord::ComposingKeyChord::display(*chord, platform);
}

}  // namespace

std::vector<std::optional<MenuRow>> menu_rows(const strings::StringResolver& strings,
                                              const settings::document::SettingsDocument& document,
                                              DesktopPlatform platform) {
  const auto row = [&](StringKey label, ShortcutAction action) {
    // The label is copied into the row, which therefore does not depend on the resolver's text
    // once returned.
    return MenuRow{std::string(strings.resolve(label)), accelerator(action, document, platform),
                   static_cast<std::uint8_t>(action)};
  };
  std::vector<std::optional<MenuRow>> rows;
  rows.emplace_back(
      row(StringKey::i18n_desktop_shortcutToggleRomanization, ShortcutAction::ToggleRomanization));
  rows.emplace_back(row(StringKey::i18n_desktop_shortcutToggleTps, ShortcutAction::ToggleTps));
  rows.emplace_back(row(StringKey::i18n_desktop_shortcutCycleCandidateDisplayMode,
                        ShortcutAction::CycleCandidateDisplayMode));
  rows.emplace_back(
      row(StringKey::i18n_desktop_shortcutShowTpsKeyboard, ShortcutAction::ShowTpsKeyboard));
  rows.emplace_back(std::nullopt);
  // Built as OpenLastSettingsPane to get that shortcut's accelerator; the action is then replaced,
  // so choosing the row reports 8 and not the shortcut's own value.
  MenuRow settings =
      row(StringKey::i18n_desktop_menuSettings, ShortcutAction::OpenLastSettingsPane);
  settings.action = kSettingsAction;
  rows.emplace_back(std::move(settings));
  rows.emplace_back(std::nullopt);
  // About is not built from a ShortcutAction, so its row is filled by hand and has no accelerator.
  rows.emplace_back(MenuRow{std::string(strings.resolve(StringKey::i18n_home_aboutKeyboard)),
                            std::nullopt, kAboutAction});
  return rows;
}

}  // namespace hoana::desktop_core::keys::input_method_menu
