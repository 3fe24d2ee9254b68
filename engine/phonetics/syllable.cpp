/*
 * Takes syllables apart and compares typed text with readings. A syllable first loses its tone, is
 * then lower-cased and rewritten to Tâi-lô, and is valid when the result splits into a known
 * initial and final. Separately, a reading is turned into a numbered face, letters plus one tone
 * digit per syllable, and the typed text is walked along that face. Faces of single syllables are
 * memoised because the same ones are asked for again and again.
 */
#include "engine/phonetics/syllable.h"

#include "engine/phonetics/api.h"
#include "engine/phonetics/kept/conversions.h"
#include "engine/phonetics/normalization.h"
#include "engine/phonetics/tables.h"
#include "engine/phonetics/unicode.h"
#include "engine/text/utf8.h"

namespace hoana::phonetics::syllable {
namespace {

// Unlike the Tâi-lô rules, these leave ch, oa, oe, eng and ek alone: "chhoaⁿ" becomes "chhoann",
// not "tshuann".
constexpr std::array<strings::Replacement, 4> kPojFlattening = {{
    {"ou", "oo"},
    {"o\u0358", "oo"},
    {"\u207F", "nn"},
    {"\u1D3A", "nn"},
}};

// Validity is always judged on the Tâi-lô form; `lower` is the lower-cased base.
std::optional<BaseTone> canonical_parts(std::string_view text, std::string* lower_out) {
  // The order matters: the split needs toneless letters, and the rewriting rules match lower case
  // only. "Chhiáⁿ" gives tone 2 and "Chhiaⁿ", then "chhiaⁿ", then "tshiann", which splits into
  // "tsh" and "iann".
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
  // Decomposing separates a composed vowel from its mark, so "â" shows U+0302 to the loop. The dot
  // of o͘ (U+0358) is not a tone mark and stays in the base.
  const std::string decomposed = unicode::nfd(text);
  for (auto [cp, offset, length] : unicode::code_points(decomposed)) {
    if (auto tone = tables::tone_of_combining(cp)) {
      // Only the first mark is removed. Whatever follows stays in the base, so "á2" gives base
      // "a2" with tone 2, which then fails as a syllable.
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
    // "ng" stops at length 0 as a bare final, while "ngoo" fails at 0 and 1 and splits at 2 into
    // "ng" and "oo". Empty text gives none, since the empty string is no final.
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
  // The Tâi-lô base has served its purpose as the validity check; "Chhiáⁿ" comes back as "chhiann"
  // with tone 2.
  parts->base = normalize_to_poj(lower);
  return parts;
}

bool is_valid_syllable(std::string_view text) { return canonicalize_syllable(text).has_value(); }

bool is_stop_tone(std::string_view text) {
  // Dropping "nn" lets "ahnn" count as a stop. A tone digit must already be gone: "ah4" ends in 4
  // and gives false.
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
      // The flag is set at a syllable's first character, from the hyphens since the last syllable
      // or space: "tsáu--khì" gives false, true.
      if (!inside) flags.push_back(hyphens >= 2);
      inside = true;
      hyphens = 0;
    }
  }
  return flags;
}

namespace {

// One syllable's numbered face: its base letters and its tone digit.
std::string make_syllable_num_face(std::string_view piece, bool poj) {
  const BaseTone parts =
      strip_tone_mark(poj ? normalization::hoana_unicode_base_form(piece) : std::string(piece));
  std::string face = parts.base;
  if (!parts.tone.empty()) {
    face += parts.tone;
  } else {
    // An unmarked syllable gets its implied tone, so the face always ends in a digit: "tsiah"
    // becomes "tsiah4" and "tsa" becomes "tsa1".
    const std::string flat = normalization::hoana_unicode_base_form(parts.base);
    const char last = flat.empty() ? '\0' : flat.back();
    face += (last == 'h' || last == 'k' || last == 'p' || last == 't') ? '4' : '1';
  }
  return face;
}

}  // namespace

// Lookups ask for the faces of hundreds of readings on one key, and a face goes through
// normalisation: each syllable's is kept.
const std::string& syllable_num_face(std::string_view syllable, bool poj) {
  using kept::Conversion;
  return kept::memo(poj ? Conversion::PojSyllableFace : Conversion::TlSyllableFace)
      .get(syllable, [poj](std::string_view p) { return make_syllable_num_face(p, poj); });
}

FaceEnds num_face(std::string_view text, bool poj) {
  FaceEnds out;
  api::for_each_tl_syllable(text, [&](std::string_view piece) {
    // An empty piece would otherwise add a tone digit with no letters.
    if (piece.empty()) return true;
    out.face += syllable_num_face(piece, poj);
    // "lâng-tsiah" gives the face "lang5tsiah4" with ends 5 and 11.
    out.ends.push_back(static_cast<std::uint32_t>(out.face.size()));
    return true;
  });
  return out;
}

FaceEnds tl_num_syllable_ends_from_tl(std::string_view reading) { return num_face(reading, false); }

FaceEnds poj_num_syllable_ends_from_tl(std::string_view reading) {
  return num_face(api::tl_display_to_poj_display(reading), true);
}

bool starts_with_ignore_ascii_case(std::string_view text, std::string_view prefix) {
  if (prefix.empty()) return true;
  if (prefix.size() > text.size()) return false;
  if (!text::utf8::is_boundary(text, prefix.size())) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto fold = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (fold(text[i]) != fold(prefix[i])) return false;
  }
  return true;
}

std::optional<SyllableWalk> typed_syllable_walk(std::string_view typed, InputMode mode,
                                                std::string_view reading) {
  if (mode != InputMode::Tl && mode != InputMode::Poj) return std::nullopt;
  const FaceEnds face = mode == InputMode::Poj ? poj_num_syllable_ends_from_tl(reading)
                                               : tl_num_syllable_ends_from_tl(reading);
  SyllableWalk walk;
  if (face.ends.empty()) {
    walk.used_up = typed.empty();
    return walk;
  }
  std::size_t pos = 0;
  std::size_t previous = 0;
  for (std::uint32_t end : face.ends) {
    const std::string_view seg = std::string_view(face.face).substr(previous, end - previous);
    previous = end;
    std::size_t digits = seg.size();
    while (digits > 0 && unicode::is_ascii_digit(static_cast<unsigned char>(seg[digits - 1]))) {
      --digits;
    }
    if (digits == 0) return std::nullopt;
    const std::string_view base = seg.substr(0, digits);
    // In range because each face segment ends in its tone digit.
    const char tone = seg[digits];
    const std::optional<std::string> alias = nasal_oo_alias_spelling(base);
    const std::string_view rem = typed.substr(pos);
    // The whole base is tried before the partial match. For "lâng-tsiah", typed "lang5tsi" matches
    // "lang" and 5, recording end 5; then "tsi" is a prefix of "tsiah", so the walk stops there
    // with the text used up.
    if (starts_with_ignore_ascii_case(rem, base)) {
      pos += base.size();
    } else if (alias && starts_with_ignore_ascii_case(rem, *alias)) {
      pos += alias->size();
    } else if (starts_with_ignore_ascii_case(base, rem) ||
               (alias && starts_with_ignore_ascii_case(*alias, rem))) {
      walk.used_up = true;  // the typed text ends inside this syllable
      return walk;
    } else {
      return std::nullopt;
    }
    // The tone digit is optional, but a typed one must agree: "langtsiah" follows the same
    // reading, "lang1" does not.
    if (pos < typed.size() && unicode::is_ascii_digit(static_cast<unsigned char>(typed[pos]))) {
      if (typed[pos] != tone) return std::nullopt;
      ++pos;
    }
    walk.ends.push_back(pos);
  }
  walk.used_up = pos == typed.size();
  return walk;
}

}  // namespace hoana::phonetics::syllable
