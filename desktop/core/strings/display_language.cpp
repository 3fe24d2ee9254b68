/*
 * Turns display languages into their stored and debug names by enumerator value, finds a language
 * again by searching the stored names, and settles Automatic on a concrete language by the locale
 * tag.
 */
#include "desktop/core/strings/display_language.h"

#include <string>

namespace hoana::desktop_core::strings {
namespace {

// Indexed by the enumerator's value, so the order has to match DisplayLanguage, and a value above
// 5 would read past the end.
constexpr std::array<std::string_view, 6> kStoredNames = {"system", "hanji", "tailo",
                                                          "poj",    "ja",    "en"};
constexpr std::array<std::string_view, 6> kDebugNames = {"Automatic", "Hanji",    "TaiLo",
                                                         "Poj",       "Japanese", "English"};

}  // namespace

std::string_view stored_name(DisplayLanguage language) {
  return kStoredNames[static_cast<std::size_t>(language)];
}

std::optional<DisplayLanguage> from_stored_name(std::string_view name) {
  for (const DisplayLanguage language : kDisplayLanguages) {
    if (stored_name(language) == name) return language;
  }
  return std::nullopt;
}

std::string_view debug_name(DisplayLanguage language) {
  return kDebugNames[static_cast<std::size_t>(language)];
}

DisplayLanguage resolve_automatic(std::string_view locale) {
  // "ja_JP.UTF-8" is cut to "ja"; without a separator the search gives npos and the whole tag
  // stays.
  const std::string_view code = locale.substr(0, locale.find_first_of("_-"));
  // An empty locale and three-letter codes such as "jpn" end here.
  if (code.size() != 2) return DisplayLanguage::Hanji;
  std::string lower(code);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "ja") return DisplayLanguage::Japanese;
  if (lower == "en") return DisplayLanguage::English;
  return DisplayLanguage::Hanji;
}

DisplayLanguage effective(DisplayLanguage language, std::string_view locale) {
  return language == DisplayLanguage::Automatic ? resolve_automatic(locale) : language;
}

}  // namespace hoana::desktop_core::strings
