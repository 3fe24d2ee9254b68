#include "engine/phonetics/permissive_tone.h"

#include <array>
#include <vector>

#include "engine/phonetics/kept/conversions.h"
#include "engine/phonetics/normalization.h"
#include "engine/phonetics/poj.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tables.h"
#include "engine/phonetics/tl.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::permissive_tone {
namespace {

// Stands in for the mark so the placement rules can show where they would put it.
constexpr char32_t kPlaceholder = U'\uE000';
constexpr char32_t kDotAboveRight = U'\u0358';

bool is_vowel(char32_t c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

bool is_base(char32_t c) { return c == kDotAboveRight || unicode::combining_class(c) == 0; }

char32_t fold_ascii(char32_t c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// The first vowel of the last vowel run; none sends the caller to the syllabic nasals.
std::optional<std::size_t> last_vowel_run(const std::u32string& letters, bool poj) {
  std::optional<std::size_t> v;
  for (std::size_t k = letters.size(); k-- > 0;) {
    const char32_t c = letters[k];
    if (poj && c == kDotAboveRight) {
      // o͘ counts as the vowel o, unless a later vowel already began the run.
      if (!v && k > 0 && letters[k - 1] == 'o') v = k - 1;
      break;
    }
    if (is_vowel(c)) {
      v = k;
    } else if (v) {
      break;
    }
  }
  return v;
}

std::optional<std::size_t> placeholder_index(std::string_view placed) {
  std::size_t index = 0;
  for (auto item : unicode::code_points(placed)) {
    if (item.code_point == kPlaceholder) return index;
    ++index;
  }
  return std::nullopt;
}

// The letters before a tone digit with the digit's mark placed, or both as typed where no
// letter takes the mark.
std::string marked_syllable(std::string_view letters, char digit, bool poj) {
  std::string out;
  const std::u32string d = unicode::to_code_points(unicode::nfd(letters));
  const auto position = tone_position(d, poj);
  if (!position) {
    out.append(letters);
    out.push_back(digit);
    return out;
  }
  const std::string tone(1, digit);
  const std::string_view mark = poj ? tables::poj_tone_mark(tone) : tables::tl_tone_mark(tone);
  std::size_t last = 0;
  for (std::size_t j = 0; j < d.size(); ++j) {
    if (last < position->strip_start) {
      if (unicode::combining_class(d[j]) == 0) last = j;
    } else if (normalization::is_combining_tone_mark(d[j])) {
      continue;
    }
    unicode::append_utf8(out, d[j]);
    if (j == position->mark_index) out += mark;
  }
  return out;
}

}  // namespace

std::optional<TonePosition> tone_position(std::span<const char32_t> chars, bool poj) {
  std::u32string letters;
  std::vector<std::size_t> where;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (is_base(chars[i])) {
      letters.push_back(fold_ascii(chars[i]));
      where.push_back(i);
    }
  }
  if (letters.empty()) return std::nullopt;
  const std::string s = unicode::to_utf8(letters);
  const bool valid = syllable::is_valid_syllable(s);

  if (auto v = last_vowel_run(letters, poj)) {
    // A valid syllable is placed as a whole; otherwise only from its last vowel run on.
    const std::size_t skip = valid ? 0 : *v;
    const std::string t = unicode::to_utf8(std::u32string_view(letters).substr(skip));
    const bool u_glide = letters[*v] == 'u' && *v + 1 < letters.size() &&
                         (letters[*v + 1] == 'a' || letters[*v + 1] == 'e');
    std::string placeholder;
    unicode::append_utf8(placeholder, kPlaceholder);
    const std::string placed = poj && !u_glide ? poj::place_poj_tone_mark(t, placeholder)
                                               : tl::place_tl_tone_mark(t, placeholder);
    const auto k = placeholder_index(placed);
    if (!k || *k == 0 || skip + *k - 1 >= letters.size()) return std::nullopt;
    return TonePosition{where[skip + *k - 1], where[skip]};
  }

  // No vowel: the mark goes on a syllabic ng or m, a final h aside.
  std::size_t m = letters.size();
  if (letters.back() == 'h') --m;
  std::size_t nasal;
  if (m >= 2 && letters[m - 2] == 'n' && letters[m - 1] == 'g') {
    nasal = m - 2;
  } else if (m >= 1 && letters[m - 1] == 'm') {
    nasal = m - 1;
  } else {
    return std::nullopt;
  }
  return TonePosition{where[nasal], valid ? 0 : where[nasal]};
}

std::string apply(std::string_view text, bool poj) {
  // A composition types the same few syllables again on every key: each syllable's marked text
  // is worked out once.
  TextMemo& marked =
      kept::memo(poj ? kept::Conversion::PojMarkedSyllable : kept::Conversion::TlMarkedSyllable);
  const std::u32string chars = unicode::to_code_points(text);
  std::string out;
  out.reserve(text.size() + 8);
  std::string pending;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c >= '1' && c <= '9') {
      const bool literal = (i > 0 && unicode::is_ascii_digit(chars[i - 1])) ||
                           (i + 1 < chars.size() && unicode::is_ascii_digit(chars[i + 1]));
      if (literal) {
        out += pending;
        out.push_back(static_cast<char>(c));
      } else {
        pending.push_back(static_cast<char>(c));
        out += marked.get(pending, [poj](std::string_view typed) {
          return marked_syllable(typed.substr(0, typed.size() - 1), typed.back(), poj);
        });
      }
      pending.clear();
    } else if (unicode::is_ascii_letter(c) || (c >= 0xAA && unicode::is_alphabetic(c)) ||
               unicode::combining_class(c) != 0) {
      unicode::append_utf8(pending, c);
    } else {
      out += pending;
      unicode::append_utf8(out, c);
      pending.clear();
    }
  }
  out += pending;
  return unicode::nfc(out);
}

}  // namespace hoana::phonetics::permissive_tone
