#include "engine/phonetics/syllable.h"

#include "engine/phonetics/tables.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::syllable {
namespace {

constexpr std::array<strings::Replacement, 4> kPojFlattening = {{
    {"ou", "oo"},
    {"o\u0358", "oo"},
    {"\u207F", "nn"},
    {"\u1D3A", "nn"},
}};

// Validity is always judged on the Tâi-lô form; `lower` is the lower-cased base.
std::optional<BaseTone> canonical_parts(std::string_view text, std::string* lower_out) {
  BaseTone parts = strip_tone_mark(text);
  std::string lower = unicode::to_lower(parts.base);
  std::string tl = normalize_to_tl(lower);
  if (!split_initial_final(tl)) return std::nullopt;
  if (lower_out != nullptr) *lower_out = std::move(lower);
  return BaseTone{std::move(tl), std::move(parts.tone)};
}

}  // namespace

BaseTone strip_tone_mark(std::string_view text) {
  if (unicode::is_ascii(text)) {
    if (!text.empty() && is_tone_digit(text.back())) {
      return {std::string(text.substr(0, text.size() - 1)), std::string(1, text.back())};
    }
    return {std::string(text), {}};
  }
  const std::string decomposed = unicode::nfd(text);
  for (auto [cp, offset, length] : unicode::code_points(decomposed)) {
    if (auto tone = tables::tone_of_combining(cp)) {
      std::string rest = decomposed.substr(0, offset);
      rest.append(decomposed, offset + length);
      return {unicode::nfc(rest), std::string(*tone)};
    }
  }
  if (is_tone_digit(text.back())) {
    return {unicode::nfc(text.substr(0, text.size() - 1)), std::string(1, text.back())};
  }
  return {unicode::nfc(text), {}};
}

std::string normalize_to_tl(std::string_view text) {
  return strings::replace_in_order(text, POJ_TO_TL_REPLACEMENTS);
}

std::string normalize_to_poj(std::string_view text) {
  return strings::replace_in_order(text, kPojFlattening);
}

std::optional<InitialFinal> split_initial_final(std::string_view text) {
  // Initials are at most three ASCII letters, so longer prefixes can never match.
  for (std::size_t len = 0; len <= text.size() && len <= 3; ++len) {
    const std::string_view initial = text.substr(0, len);
    if (tables::is_tl_initial(initial) && tables::is_tl_final(text.substr(len))) {
      return InitialFinal{std::string(initial), std::string(text.substr(len))};
    }
  }
  return std::nullopt;
}

std::optional<BaseTone> canonicalize_syllable(std::string_view text) {
  return canonical_parts(text, nullptr);
}

std::optional<BaseTone> canonicalize_poj_syllable(std::string_view text) {
  std::string lower;
  auto parts = canonical_parts(text, &lower);
  if (!parts) return std::nullopt;
  parts->base = normalize_to_poj(lower);
  return parts;
}

bool is_valid_syllable(std::string_view text) { return canonicalize_syllable(text).has_value(); }

bool is_stop_tone(std::string_view text) {
  const std::string flat = strings::replace_all(unicode::to_lower(text), "nn", "");
  if (flat.empty()) return false;
  const char last = flat.back();
  return last == 'h' || last == 'k' || last == 'p' || last == 't';
}

std::optional<std::string> nasal_oo_alias_spelling(std::string_view text) {
  if (!strings::contains(text, "onn")) return std::nullopt;
  return strings::replace_all(text, "onn", "oonn");
}

std::vector<bool> tl_syllable_khinsiann_flags(std::string_view text) {
  std::vector<bool> flags;
  int hyphens = 0;
  bool inside = false;
  for (auto item : unicode::code_points(text)) {
    const char32_t c = item.code_point;
    if (c == '\t' || c == ' ') {
      hyphens = 0;
      inside = false;
    } else if (c == '-') {
      ++hyphens;
      inside = false;
    } else {
      if (!inside) flags.push_back(hyphens >= 2);
      inside = true;
      hyphens = 0;
    }
  }
  return flags;
}

}  // namespace hoana::phonetics::syllable
