/*
 * Changes the case of romanised text in two layers. The lower layer raises or lowers a piece of
 * text, asking the mode's case table before Unicode mapping and treating the nasal marker by hand.
 * The upper layer walks whole words by code point, decides which letters need a capital and passes
 * those pieces down. The nasal marker functions stand apart: they take no mode and set the marker
 * from the letters around it.
 */
#include "engine/phonetics/case_transform.h"

#include "engine/phonetics/case_tables.h"
#include "engine/phonetics/strings.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::case_transform {
namespace {

constexpr std::string_view kNasal = "\u207F";
constexpr std::string_view kNasalCapital = "\u1D3A";

// Null for a mode without tables, which lookup reads as "not found", so callers need no check of
// their own.
const case_tables::CaseTable* lower_to_upper(InputMode mode) {
  if (mode == InputMode::Tl) return &case_tables::tl_lower_to_upper();
  if (mode == InputMode::Poj) return &case_tables::poj_lower_to_upper();
  return nullptr;
}

const case_tables::CaseTable* upper_to_lower(InputMode mode) {
  if (mode == InputMode::Tl) return &case_tables::tl_upper_to_lower();
  if (mode == InputMode::Poj) return &case_tables::poj_upper_to_lower();
  return nullptr;
}

const std::string* lookup(const case_tables::CaseTable* table, std::string_view text) {
  if (table == nullptr) return nullptr;
  auto it = table->find(text);
  return it == table->end() ? nullptr : &it->second;
}

// U+00AA is the first letter beyond ASCII, so the lower bound spares the property lookup for
// everything before it. ⁿ and ᴺ count as letters here.
bool is_letter(char32_t c) {
  return unicode::is_ascii_letter(c) || (c >= 0xAA && unicode::is_alphabetic(c));
}

bool is_upper_letter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && unicode::is_uppercase(c));
}

bool is_nasal_marker(char32_t c) { return c == U'\u207F' || c == U'\u1D3A'; }

}  // namespace

// The request's numbers run one ahead of the constants: 2 becomes kCapitalised (1) and 3 becomes
// kAllUpper (2). A raw 2 given to transform_input_case would raise the whole text.
int letter_case_from_request(std::int32_t letter_case) {
  switch (letter_case) {
    case 2:
      return kCapitalised;
    case 3:
      return kAllUpper;
    default:
      return kLowerCase;
  }
}

std::string uppercase_internal(std::string_view text, InputMode mode, bool full) {
  // Unicode has no case pair for ⁿ and ᴺ. This matches the marker only when it is the whole text;
  // inside a longer text it stays as it is.
  if (text == kNasal) return std::string(kNasalCapital);
  // The table comes before the Unicode mapping and matches whole text only. "óo" gives "Óo", and
  // with full set that is raised once more to "ÓO".
  if (const std::string* upper = lookup(lower_to_upper(mode), text)) {
    return full ? unicode::to_upper(*upper) : *upper;
  }
  if (full) return unicode::to_upper(text);
  const unicode::Decoded first = unicode::first_code_point(text);
  if (first.length == text.size()) return unicode::to_upper(text);
  return unicode::to_upper(text.substr(0, first.length)).append(text.substr(first.length));
}

std::string uppercase_tone_char(std::string_view text, InputMode mode) {
  return uppercase_internal(text, mode, false);
}

std::string full_uppercase_tone_string(std::string_view text, InputMode mode) {
  return uppercase_internal(text, mode, true);
}

std::string lowercase_tone_char(std::string_view text, InputMode mode) {
  if (text == kNasalCapital) return std::string(kNasal);
  if (const std::string* lower = lookup(upper_to_lower(mode), text)) return *lower;
  return unicode::to_lower(text);
}

// Goes one code point at a time so that a ᴺ inside a word is met alone and becomes ⁿ: "Aᴺ" gives
// "aⁿ". Lowering the text in one call would leave the marker.
std::string to_lowercase_per_char(std::string_view text, InputMode mode) {
  std::string out;
  out.reserve(text.size());
  for (auto [cp, offset, length] : unicode::code_points(text)) {
    out += lowercase_tone_char(text.substr(offset, length), mode);
  }
  return out;
}

std::string transform_input_case(std::string_view text, int letter_case, InputMode mode) {
  if (letter_case == kLowerCase) return lowercase_tone_char(text, mode);
  if (letter_case == kCapitalised) {
    if (text.empty()) return {};
    // Split after the first code point, not the first byte, since a marked letter takes several
    // bytes: "ÂNG" gives "Âng".
    const std::size_t first = unicode::first_code_point(text).length;
    return uppercase_internal(text.substr(0, first), mode, false) +
           to_lowercase_per_char(text.substr(first), mode);
  }
  return uppercase_internal(text, mode, true);
}

// Pairs the letters of both texts in order. Marks and hyphens in the candidate use up no typed
// letter, and typed digits and hyphens are skipped: "tâi-uân" with "Tai5Uan5" gives "Tâi-Uân".
// Once the typed letters run out, the candidate's letters stay as they are.
std::string match_case(std::string_view candidate, std::string_view typed, InputMode mode) {
  std::string out;
  out.reserve(candidate.size());
  std::size_t typed_pos = 0;
  for (auto [cp, offset, length] : unicode::code_points(candidate)) {
    const std::string_view letter = candidate.substr(offset, length);
    if (!is_letter(cp)) {
      out += letter;
      continue;
    }
    bool typed_upper = false;
    while (typed_pos < typed.size()) {
      const auto t = unicode::decode_at(typed, typed_pos);
      typed_pos += t.length;
      if (is_letter(t.code_point)) {
        typed_upper = is_upper_letter(t.code_point);
        break;
      }
    }
    out += typed_upper ? uppercase_internal(letter, mode, false) : std::string(letter);
  }
  return out;
}

// With kFirstCapital the first letter is raised, wherever it stands, so "-tâi" gives "-Tâi"; text
// without letters comes back unchanged.
std::string raise_case(std::string_view text, int segment_case, InputMode mode) {
  if (segment_case == kNoCapital) return std::string(text);
  if (segment_case != kFirstCapital) return uppercase_internal(text, mode, true);
  for (auto [cp, offset, length] : unicode::code_points(text)) {
    if (is_letter(cp)) {
      return std::string(text.substr(0, offset)) +
             uppercase_internal(text.substr(offset, length), mode, false) +
             std::string(text.substr(offset + length));
    }
  }
  return std::string(text);
}

std::string adjust_nasal_marker_case(std::string_view text) {
  if (!strings::contains(text, kNasal) && !strings::contains(text, kNasalCapital)) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size());
  bool after_capital = false;
  for (auto [cp, offset, length] : unicode::code_points(text)) {
    if (is_nasal_marker(cp)) {
      out += after_capital ? kNasalCapital : kNasal;
      continue;
    }
    // Only letters change the state, so a hyphen or digit before a marker does not matter. A
    // marker skips this line, so several in a row get the same case, and one with no letter before
    // it becomes ⁿ.
    if (is_letter(cp)) after_capital = is_upper_letter(cp);
    out += text.substr(offset, length);
  }
  return out;
}

// A value means a marker was found, not that the text differs: one already in the right case gives
// back an equal string.
std::optional<std::string> apply_nasal_marker_case(std::string_view text, bool force_lowercase) {
  if (force_lowercase) {
    if (!strings::contains(text, kNasalCapital)) return std::nullopt;
    return lowercase_nasal_markers(text);
  }
  if (!strings::contains(text, kNasal) && !strings::contains(text, kNasalCapital)) {
    return std::nullopt;
  }
  return adjust_nasal_marker_case(text);
}

std::string lowercase_nasal_markers(std::string_view text) {
  return strings::replace_all(text, kNasalCapital, kNasal);
}

}  // namespace hoana::phonetics::case_transform
