// The rows of the on-screen phonetic-symbol keyboard, and where a symbol sits on it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hoana::desktop_core::keys::tps_keyboard_rows {

struct TpsKeyboardKey {
  std::string_view glyph;
  std::optional<std::string_view> shifted_glyph;
  // The upper-case letter of a letter key, else the unshifted character.
  std::string key_label;

  bool operator==(const TpsKeyboardKey&) const = default;
};

struct TpsKeyboardRow {
  std::vector<TpsKeyboardKey> keys;
  // The row's left offset in key widths.
  float indent = 0.0f;
};

// The four rows of a US keyboard, top to bottom, built afresh on each call.
std::vector<TpsKeyboardRow> tps_keyboard_rows();

// (row, key) of the first key whose symbol or shifted symbol is `symbol`.
std::optional<std::pair<std::size_t, std::size_t>> tps_keyboard_cap_of(std::string_view symbol);

}  // namespace hoana::desktop_core::keys::tps_keyboard_rows
