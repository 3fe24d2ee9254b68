/*
 * Builds the keyboard by looking up each character of four US key rows in tps_layout, and finds a
 * symbol by searching rows built the same way. The positions returned are therefore indices into
 * what tps_keyboard_rows gives.
 */
#include "desktop/core/keys/tps_keyboard_rows.h"

#include <array>

#include "desktop/core/keys/tps_layout.h"

namespace hoana::desktop_core::keys::tps_keyboard_rows {
namespace {

// Index i in both strings means the same physical key, so their orders must match.
struct RowKeys {
  std::string_view unshifted;
  std::string_view shifted;
  float indent;
};

constexpr std::array<RowKeys, 4> kRows = {{
    {"1234567890-=", "!@#$%^&*()_+", 0.0f},
    {"qwertyuiop", "QWERTYUIOP", 0.5f},
    {"asdfghjkl;", "ASDFGHJKL:", 0.75f},
    {"zxcvbnm,./", "ZXCVBNM<>?", 1.25f},
}};

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::vector<TpsKeyboardRow> tps_keyboard_rows() {
  std::vector<TpsKeyboardRow> rows;
  rows.reserve(kRows.size());
  for (const RowKeys& keys : kRows) {
    TpsKeyboardRow& row = rows.emplace_back();
    row.indent = keys.indent;
    for (std::size_t i = 0; i < keys.unshifted.size(); ++i) {
      const char key = keys.unshifted[i];
      const auto glyph = tps_layout::glyph_for_key(static_cast<unsigned char>(key));
      // A key without a symbol is left out, and the keys after it move one index down.
      if (!glyph) continue;
      std::optional<std::string_view> shifted;
      if (i < keys.shifted.size()) {
        // The 2 key has a symbol but its shifted character @ has none, so there this stays empty.
        shifted = tps_layout::glyph_for_key(static_cast<unsigned char>(keys.shifted[i]));
      }
      row.keys.push_back(TpsKeyboardKey{*glyph, shifted, std::string(1, ascii_upper(key))});
    }
  }
  return rows;
}

std::optional<std::pair<std::size_t, std::size_t>> tps_keyboard_cap_of(std::string_view symbol) {
  const auto rows = tps_keyboard_rows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t k = 0; k < rows[r].keys.size(); ++k) {
      const TpsKeyboardKey& key = rows[r].keys[k];
      // An empty shifted_glyph equals no symbol. U+02C7, typed by #, is found on the 3 key as (0,
      // 2).
      if (key.glyph == symbol || key.shifted_glyph == symbol) return std::pair(r, k);
    }
  }
  return std::nullopt;
}

}  // namespace hoana::desktop_core::keys::tps_keyboard_rows
