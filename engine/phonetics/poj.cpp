/*
 * Writes syllables in composed Pe̍h-ōe-jī with the tone mark on the letter that carries it.
 * apply_poj_tone_literal and to_poj look the mark up by tone and hand it to place_poj_tone_mark, a
 * chain of spelling rules in which the first match decides. to_poj respells a Tâi-lô final
 * beforehand, because those rules read Pe̍h-ōe-jī spelling.
 */
#include "engine/phonetics/poj.h"

#include <array>

#include "engine/phonetics/strings.h"
#include "engine/phonetics/tables.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::poj {
namespace {

constexpr std::string_view kNasal = "\u207F";
constexpr std::string_view kNasalCapital = "\u1D3A";

bool is_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// The leftmost two adjacent lower-case ASCII vowels ("[aeiou]{2}").
std::size_t find_two_vowels(std::string_view text) {
  // Written as i + 1 < size() because size() - 1 would wrap round on empty text.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (is_vowel(text[i]) && is_vowel(text[i + 1])) return i;
  }
  return std::string_view::npos;
}

// The leftmost lower-case ASCII vowel ("[aeiou]").
std::size_t find_single_vowel(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_vowel(text[i])) return i;
  }
  return std::string_view::npos;
}

// After oa / oe these letters close the syllable, and the mark moves to the second vowel.
bool is_final_consonant(char32_t c) {
  switch (c) {
    case 'n':
    case 'm':
    case 'g':
    case 'p':
    case 't':
    case 'k':
    case 'h':
    case U'\u207F':
    case U'\u1D3A':
      return true;
    default:
      return false;
  }
}

// A final ⁿ counts only when no h stands before it (oaⁿ, but not oahⁿ).
bool ends_in_nasal_marker(std::string_view text) {
  for (std::string_view marker : {kNasal, kNasalCapital}) {
    if (text.ends_with(marker)) {
      const std::string_view before = text.substr(0, text.size() - marker.size());
      return !before.ends_with('h');
    }
  }
  return false;
}

std::string insert_at(std::string_view text, std::size_t pos, std::string_view mark) {
  std::string out(text);
  out.insert(pos, mark);
  return out;
}

// The letter must occur in the text: otherwise npos + 1 wraps to 0 and the mark lands at the
// front.
std::string mark_first(std::string_view text, char letter, std::string_view mark) {
  return insert_at(text, text.find(letter) + 1, mark);
}

}  // namespace

// The rules match lower-case letters only. Text in which none of them finds a letter comes back
// without the mark.
std::string place_poj_tone_mark(std::string_view text, std::string_view mark) {
  if (mark.empty()) return std::string(text);
  if (std::size_t hit = text.find("o\u0358"); hit != std::string_view::npos) {
    return insert_at(text, hit + 1, mark);  // between the o and its dot
  }
  // This has to come before the pair rule, which would see "oai" as an open "oa" and mark the o.
  if (strings::contains(text, "iau") || strings::contains(text, "oai")) {
    return mark_first(text, 'a', mark);
  }
  // These finals have no two vowels side by side, so the single-vowel rule would mark their first
  // letter instead.
  if (strings::contains(text, "ere")) return strings::insert_after_first(text, "ere", mark);
  if (strings::contains(text, "iri")) return strings::insert_after_first(text, "iri", mark);
  if (std::size_t pair = find_two_vowels(text); pair != std::string_view::npos) {
    const char c1 = text[pair];
    const char c2 = text[pair + 1];
    // The first vowel is the default, which a, e and u keep: "ai" marks a, "ui" marks u. An i
    // yields to the vowel after it, so "iu" marks u.
    char v = c1;
    // In "koa" nothing closes the syllable and o is marked; in "koan" the n closes it and a is
    // marked. "koaⁿ" skips this branch and marks o, but in "koahⁿ" the h closes the syllable and a
    // is marked.
    if (c1 == 'o' && (c2 == 'a' || c2 == 'e') && !ends_in_nasal_marker(text)) {
      const std::size_t after = pair + 2;
      const bool closed =
          after < text.size() && is_final_consonant(unicode::decode_at(text, after).code_point);
      v = closed ? c2 : 'o';
    } else if (c1 == 'o') {
      v = 'o';
    } else if (c1 == 'i') {
      v = c2;
    }
    return mark_first(text, v, mark);
  }
  if (std::size_t vowel = find_single_vowel(text); vowel != std::string_view::npos) {
    return insert_at(text, vowel + 1, mark);
  }
  // A syllabic ng carries the mark on its n, also after an initial n (nn̄g).
  if (std::size_t ng = text.find("ng"); ng != std::string_view::npos) {
    return insert_at(text, ng + 1, mark);
  }
  // Tried after "ng", so a syllable such as "mng" is marked on its n.
  if (strings::contains(text, "m")) return mark_first(text, 'm', mark);
  return std::string(text);
}

std::string apply_poj_tone_literal(std::string_view text, std::string_view tone) {
  return unicode::nfc(place_poj_tone_mark(text, tables::poj_tone_mark(tone)));
}

std::string to_poj(std::string_view initial, std::string_view final, std::string_view tone) {
  static constexpr std::array<strings::Replacement, 6> kFinalSpelling = {{
      {"nn", kNasal},
      {"oo", "o\u0358"},
      {"ua", "oa"},
      {"ue", "oe"},
      {"ing", "eng"},
      {"ik", "ek"},
  }};
  // For the final "uann", "nn" becomes ⁿ and "ua" becomes "oa", so with initial "k" and tone 2 the
  // result is "kóaⁿ".
  const std::string poj_final = strings::replace_in_order(final, kFinalSpelling);
  std::string out(tables::poj_initial_from_tl(initial).value_or(initial));
  // The mark is placed in the final alone, so the letters of an initial m or ng can never take it.
  out += place_poj_tone_mark(poj_final, tables::poj_tone_mark(tone));
  return unicode::nfc(out);
}

}  // namespace hoana::phonetics::poj
