// The language the UI texts are shown in, as the settings store it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hoana::desktop_core::strings {

enum class DisplayLanguage : std::uint8_t {
  Automatic = 0,  // follow the locale
  Hanji = 1,      // Taiwanese in Han characters, the language of last resort
  TaiLo = 2,
  Poj = 3,
  Japanese = 4,
  English = 5,
};

inline constexpr std::array<DisplayLanguage, 6> kDisplayLanguages = {
    DisplayLanguage::Automatic, DisplayLanguage::Hanji,    DisplayLanguage::TaiLo,
    DisplayLanguage::Poj,       DisplayLanguage::Japanese, DisplayLanguage::English};

// "system", "hanji", "tailo", "poj", "ja", "en": the names under "displayLanguage".
std::string_view stored_name(DisplayLanguage language);
// The language stored under `name`, or none for any other text; the settings document decides
// what that means.
std::optional<DisplayLanguage> from_stored_name(std::string_view name);
std::string_view debug_name(DisplayLanguage language);

// The language for a locale tag such as "ja_JP.UTF-8": Japanese and English are recognised by
// their language code, anything else reads as Hanji.
DisplayLanguage resolve_automatic(std::string_view locale);
// `language` itself, or the locale's language when it is Automatic.
DisplayLanguage effective(DisplayLanguage language, std::string_view locale);

}  // namespace hoana::desktop_core::strings
