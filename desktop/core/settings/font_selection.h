// The user's font choice for the candidate window, as the settings document stores it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "desktop/core/settings/document.h"

namespace hoana::desktop_core::settings::font_selection {

enum class BuiltinFont : std::uint8_t {
  System = 0,
  OpenHuninn = 1,
  Iansui = 2,
  GenYoMin = 3,
  GenYoGothic = 4,
};

struct Builtin {
  BuiltinFont font = BuiltinFont::System;
  bool operator==(const Builtin&) const = default;
};
// A font file kept in the font library, by its stored file name.
struct Custom {
  std::string file;
  bool operator==(const Custom&) const = default;
};
// A font installed in the system.
struct Installed {
  std::string family;
  std::string face;
  bool operator==(const Installed&) const = default;
};

using StoredFontSelection = std::variant<Builtin, Custom, Installed>;

// Installed fonts of one family are one typeface whatever their faces; any other pair must be
// equal.
bool is_same_typeface(const StoredFontSelection& a, const StoredFontSelection& b);

StoredFontSelection stored_font_selection(const document::SettingsDocument& document);
// Writes all four keys, so the revision grows by four.
void set_stored_font_selection(document::SettingsDocument& document,
                               const StoredFontSelection& selection);

}  // namespace hoana::desktop_core::settings::font_selection
