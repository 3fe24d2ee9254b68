/*
 * Turns the shared keyboard table into rows of key caps with pixel margins, and tells from a
 * settings document whether the keyboard applies.
 */
#include "linux/settings/tps_keyboard_caps.h"

#include <cmath>

#include "desktop/core/keys/tps_keyboard_rows.h"
#include "desktop/core/settings/setting_keys.h"

namespace hoana::linux_settings::tps_keyboard {

std::vector<KeyRow> key_rows() {
  constexpr double kKeyWidth = 54.0;
  std::vector<KeyRow> rows;
  for (const auto& source : desktop_core::keys::tps_keyboard_rows::tps_keyboard_rows()) {
    KeyRow row;
    // Rounds to the nearest whole pixel, halves away from zero: an indent of 0.5 gives 27, and
    // 0.25 gives 13.5, so 14.
    row.margin_start = static_cast<int>(std::lround(source.indent * kKeyWidth));
    for (const auto& key : source.keys) {
      KeyCap cap{key.key_label, std::string(key.glyph), std::nullopt};
      if (key.shifted_glyph) cap.shifted_symbol = std::string(*key.shifted_glyph);
      row.keys.push_back(std::move(cap));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

bool shows_keyboard(const desktop_core::settings::document::SettingsDocument& document) {
  return document.choice(desktop_core::settings::document::kInputMode) ==
         desktop_core::settings::choices::InputMode::Tps;
}

}  // namespace hoana::linux_settings::tps_keyboard
