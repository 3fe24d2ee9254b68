/*
 * Maps key characters to phonetic symbols through one table, which both lookups scan from the
 * start. For a key press, tps_glyph_for_event first reduces the event to a single code point whose
 * letter case follows Shift, then looks that up.
 */
#include "desktop/core/keys/tps_layout.h"

#include <array>
#include <cstdint>

#include "engine/phonetics/unicode.h"

namespace hoana::desktop_core::keys::tps_layout {
namespace {

struct KeyGlyph {
  char key;
  std::string_view glyph;
};

// The US layout's keys, row by row, then the shifted keys.
constexpr std::array<KeyGlyph, 60> kLayout = {{
    {'1', "\u3105"}, {'2', "\u3109"}, {'3', "\u02EA"}, {'4', "\u02CB"}, {'5', "\u02EB"},
    {'6', "\u02CA"}, {'7', "\u02D9"}, {'8', "\u311A"}, {'9', "\u311E"}, {'0', "\u3122"},
    {'-', "-"},      {'=', "\u31B1"},  //
    {'q', "\u3106"}, {'w', "\u310A"}, {'e', "\u310D"}, {'r', "\u3110"}, {'t', "\u31B5"},
    {'y', "\u3117"}, {'u', "\u3127"}, {'i', "\u311B"}, {'o', "\u31A4"}, {'p', "\u3123"},  //
    {'a', "\u3107"}, {'s', "\u310B"}, {'d', "\u310E"}, {'f', "\u3111"}, {'g', "\u31BB"},
    {'h', "\u3118"}, {'j', "\u3128"}, {'k', "\u311C"}, {'l', "\u3120"}, {';', "\u3124"},  //
    {'z', "\u31B7"}, {'x', "\u310C"}, {'c', "\u310F"}, {'v', "\u3112"}, {'b', "\u31B4"},
    {'n', "\u3119"}, {'m', "\u31A6"}, {',', "\u311D"}, {'.', "\u31A8"}, {'/', "\u3125"},  //
    {'!', "\u31A0"}, {'#', "\u02C7"}, {'^', "\u02C6"}, {'*', "\u31A9"}, {'(', "\u31AE"},
    {')', "\u31B0"}, {'E', "\u31A3"}, {'R', "\u31A2"}, {'Y', "\u31A1"}, {'U', "\u31AA"},
    {'O', "\u31A5"}, {'P', "\u31AD"}, {'A', "\u31AC"}, {'D', "\u312B"}, {'J', "\u31AB"},
    {'L', "\u31AF"}, {':', "\u31B2"}, {'M', "\u31A7"},
}};

// Both ends of the range count: 96 and 111 are accepted, 95 and 112 are not.
bool is_keypad(std::uint16_t virtual_key) {
  return (virtual_key >= 96 && virtual_key <= 111) || virtual_key == 146;
}

}  // namespace

std::optional<std::string_view> glyph_for_key(char32_t key) {
  for (const KeyGlyph& entry : kLayout) {
    if (static_cast<char32_t>(entry.key) == key) return entry.glyph;
  }
  return std::nullopt;
}

bool is_layout_glyph(std::string_view text) {
  for (const KeyGlyph& entry : kLayout) {
    if (entry.glyph == text) return true;
  }
  return false;
}

std::optional<std::string_view> tps_glyph_for_event(const key_event::KeyEventSnapshot& snapshot) {
  // Tested before the text, because the text alone cannot tell a keypad digit from the same digit
  // on the main row.
  if (snapshot.virtual_key && is_keypad(*snapshot.virtual_key)) return std::nullopt;
  if (snapshot.modifiers().command() || !snapshot.text) return std::nullopt;
  const std::string_view text = *snapshot.text;
  const auto first = phonetics::unicode::first_code_point(text);
  // The first code point must span the whole text: "ab" has a first length of 1 against a size of
  // 2 and is refused.
  if (first.length == 0 || first.length != text.size()) return std::nullopt;
  char32_t key = first.code_point;
  // With Caps Lock on and Shift up, 'A' (65) becomes 'a' (97). The next line does the reverse for
  // Shift held, and since the two need opposite Shift states, one cannot undo the other.
  if (key >= 'A' && key <= 'Z' && !snapshot.shift) key += 'a' - 'A';
  if (key >= 'a' && key <= 'z' && snapshot.shift) key -= 'a' - 'A';
  // Not every shifted letter has a symbol: Shift with q becomes 'Q', which is not in the table, so
  // the result is empty.
  return glyph_for_key(key);
}

}  // namespace hoana::desktop_core::keys::tps_layout
