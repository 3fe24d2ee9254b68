/*
 * Looks a typed ASCII character up in one fixed table to get its full-width form. The chord-key
 * test uses the same lookup, so a character added to the table becomes a chord key as well.
 */
#include "desktop/core/policies/full_width.h"

#include <array>

namespace hoana::desktop_core::policies::full_width {
namespace {

struct Mapping {
  char typed;
  std::string_view mapped;
};

// The double quote, hyphen, slash, equals sign, backslash, grave accent and vertical bar stay
// as they are.
constexpr std::array<Mapping, 25> kMappings = {{
    {',', "\uFF0C"},  {'.', "\u3002"}, {'?', "\uFF1F"}, {'!', "\uFF01"}, {';', "\uFF1B"},
    {':', "\uFF1A"},  {'(', "\uFF08"}, {')', "\uFF09"}, {'+', "\uFF0B"}, {'[', "\u300C"},
    {']', "\u300D"},  {'{', "\u300E"}, {'}', "\u300F"}, {'<', "\u300A"}, {'>', "\u300B"},
    {'\'', "\u3001"}, {'~', "\uFF5E"}, {'@', "\uFF20"}, {'#', "\uFF03"}, {'$', "\uFF04"},
    {'%', "\uFF05"},  {'^', "\uFF3E"}, {'&', "\uFF06"}, {'*', "\uFF0A"}, {'_', "\uFF3F"},
}};

}  // namespace

std::optional<std::string_view> full_width_mapped(std::string_view text) {
  // The size is in bytes, so multi-byte UTF-8 text, such as the mapped forms themselves, is
  // refused.
  if (text.size() != 1) return std::nullopt;
  for (const Mapping& mapping : kMappings) {
    if (mapping.typed == text.front()) return mapping.mapped;
  }
  return std::nullopt;
}

bool is_punctuation_chord_key(std::string_view text) {
  // After the lookup succeeds the text is one byte long, so finding a tilde means it is the tilde.
  return full_width_mapped(text).has_value() && text.find('~') == std::string_view::npos;
}

}  // namespace hoana::desktop_core::policies::full_width
