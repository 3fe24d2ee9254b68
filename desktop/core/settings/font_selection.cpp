/*
 * Translates between four text keys of the settings document and one StoredFontSelection. Reading
 * lets the type key decide which other keys matter, and falls back to the system font when the
 * stored values make no usable choice. Writing sets all four keys each time, so nothing from an
 * earlier choice stays behind.
 */
#include "desktop/core/settings/font_selection.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "desktop/core/settings/setting_keys.h"

namespace hoana::desktop_core::settings::font_selection {
namespace {

using document::SettingsDocument;

// These texts are what the document stores, used for both reading and writing. Changing one would
// make documents that hold the old text read as System.
constexpr std::array<std::pair<std::string_view, BuiltinFont>, 5> kBuiltinNames{{
    {"system", BuiltinFont::System},
    {"openHuninn", BuiltinFont::OpenHuninn},
    {"iansui", BuiltinFont::Iansui},
    {"genYoMin", BuiltinFont::GenYoMin},
    {"genYoGothic", BuiltinFont::GenYoGothic},
}};

std::string_view builtin_name(BuiltinFont font) {
  for (const auto& [name, value] : kBuiltinNames) {
    if (value == font) return name;
  }
  return "system";
}

}  // namespace

// With family A, faces Regular and Bold are the same typeface.
bool is_same_typeface(const StoredFontSelection& a, const StoredFontSelection& b) {
  const auto* left = std::get_if<Installed>(&a);
  const auto* right = std::get_if<Installed>(&b);
  if (left != nullptr && right != nullptr) return left->family == right->family;
  // Selections of different kinds are never equal here, and two Custom ones match by file name.
  return a == b;
}

StoredFontSelection stored_font_selection(const SettingsDocument& document) {
  const std::optional<std::string_view> type = document.raw_string(document::kFontType.name);
  if (type == "custom") {
    std::string file = document.string(document::kCustomFontFile);
    // A custom type without a file names no font, so it reads as System, the default of Builtin.
    if (file.empty()) return Builtin{};
    return Custom{std::move(file)};
  }
  if (type == "installed") {
    std::string family = document.string(document::kInstalledFontFamily);
    if (family.empty()) return Builtin{};
    // Only the family is required; an empty face is passed on as it is.
    return Installed{std::move(family), document.string(document::kInstalledFontFace)};
  }
  if (type) {
    for (const auto& [name, font] : kBuiltinNames) {
      if (name == *type) return Builtin{font};
    }
  }
  // Reached when the type is missing or is not a known name.
  return Builtin{};
}

void set_stored_font_selection(SettingsDocument& document, const StoredFontSelection& selection) {
  // Views left unset are written as empty texts. Installed with family A and face Bold stores
  // "installed", an empty file, "A" and "Bold". The views borrow from the selection, which
  // outlives the calls below.
  std::string_view type;
  std::string_view file;
  std::string_view family;
  std::string_view face;
  if (const auto* builtin = std::get_if<Builtin>(&selection)) {
    type = builtin_name(builtin->font);
  } else if (const auto* custom = std::get_if<Custom>(&selection)) {
    type = "custom";
    file = custom->file;
  } else if (const auto* installed = std::get_if<Installed>(&selection)) {
    type = "installed";
    family = installed->family;
    face = installed->face;
  }
  document.set_string(document::kFontType, type);
  document.set_string(document::kCustomFontFile, file);
  document.set_string(document::kInstalledFontFamily, family);
  document.set_string(document::kInstalledFontFace, face);
}

}  // namespace hoana::desktop_core::settings::font_selection
