// What the phonetic-symbol keyboard window shows: its key rows with their left margins, and
// whether the settings ask for it at all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "desktop/core/settings/document.h"

namespace hoana::linux_settings::tps_keyboard {

struct KeyCap {
  std::string label;  // the key as printed, letters upper case
  std::string symbol;
  std::optional<std::string> shifted_symbol;

  bool operator==(const KeyCap&) const = default;
};

struct KeyRow {
  int margin_start = 0;  // pixels: the row's offset in key widths of 54 pixels
  std::vector<KeyCap> keys;
};

std::vector<KeyRow> key_rows();

// Only the phonetic-symbol input mode has a keyboard to show.
bool shows_keyboard(const desktop_core::settings::document::SettingsDocument& document);

}  // namespace hoana::linux_settings::tps_keyboard
