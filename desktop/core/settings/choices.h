// Settings whose values are stored as fixed texts. Each type is read through one key of its own
// type; a text that is not one of the type's texts reads as the key's default.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hoana::desktop_core::settings::choices {

enum class InputMode : std::uint8_t { TaiLo = 0, Poj = 1, Tps = 2 };
enum class ToneInputScheme : std::uint8_t { Standard = 0, Telex = 1 };
enum class CandidateDisplayChoice : std::uint8_t { SideBySide = 0, RomanOnly = 1, Combined = 2 };
enum class SyllableSeparatorChoice : std::uint8_t { Hyphen = 0, Space = 1, None = 2 };
enum class CandidateLayoutChoice : std::uint8_t { Horizontal = 0, Vertical = 1 };
// The point sizes 13, 15, 17, 20 and 23; older files named three of them small, medium, large.
enum class CandidateSizeChoice : std::uint8_t {
  Size13 = 0,
  Size15 = 1,
  Size17 = 2,
  Size20 = 3,
  Size23 = 4
};

// Specialised for each choice type: `from_raw` compares the whole text, case-sensitively, and
// `stored_name` gives the text written for a value.
template <typename T>
struct ChoiceTexts;

template <typename T>
concept SettingChoice = requires(std::string_view text, T value) {
  { ChoiceTexts<T>::from_raw(text) } -> std::same_as<std::optional<T>>;
  { ChoiceTexts<T>::stored_name(value) } -> std::same_as<std::string_view>;
};

template <typename T>
requires SettingChoice<T> std::optional<T> from_raw(std::string_view text) {
  return ChoiceTexts<T>::from_raw(text);
}
template <typename T>
requires SettingChoice<T> std::string_view stored_name(T value) {
  return ChoiceTexts<T>::stored_name(value);
}

#define HOANA_SETTING_CHOICE(Type)                              \
  template <>                                                   \
  struct ChoiceTexts<Type> {                                    \
    static std::optional<Type> from_raw(std::string_view text); \
    static std::string_view stored_name(Type value);            \
  };
HOANA_SETTING_CHOICE(InputMode)
HOANA_SETTING_CHOICE(ToneInputScheme)
HOANA_SETTING_CHOICE(CandidateDisplayChoice)
HOANA_SETTING_CHOICE(SyllableSeparatorChoice)
HOANA_SETTING_CHOICE(CandidateLayoutChoice)
HOANA_SETTING_CHOICE(CandidateSizeChoice)
#undef HOANA_SETTING_CHOICE

}  // namespace hoana::desktop_core::settings::choices
