#include "engine/phonetics/tl.h"

#include "engine/phonetics/strings.h"
#include "engine/phonetics/tables.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::tl {
namespace {

// Insert the mark after the first occurrence of `pattern`, or after its character `at`.
std::string mark_in(std::string_view text, std::string_view pattern, std::size_t at,
                    std::string_view mark) {
  std::string out(text);
  out.insert(text.find(pattern) + at + 1, mark);
  return out;
}

}  // namespace

std::string place_tl_tone_mark(std::string_view text, std::string_view mark) {
  if (mark.empty()) return std::string(text);
  struct Rule {
    std::string_view test;
    std::string_view pattern;
    std::size_t at;  // index within the pattern of the letter that takes the mark
  };
  // First rule whose test matches wins; vowels in order a, oo, ere, e, o, ui, iu, iri, i, u,
  // then the syllabic nasals.
  static constexpr Rule kRules[] = {
      {"a", "a", 0}, {"oo", "oo", 0}, {"ere", "ere", 2}, {"e", "e", 0},
      {"o", "o", 0}, {"ui", "i", 0},  {"iu", "u", 0},    {"iri", "iri", 2},
      {"i", "i", 0}, {"u", "u", 0},   {"ng", "ng", 0},   {"m", "m", 0},
  };
  for (const Rule& rule : kRules) {
    if (strings::contains(text, rule.test)) return mark_in(text, rule.pattern, rule.at, mark);
  }
  return std::string(text);
}

std::string apply_tl_tone_literal(std::string_view text, std::string_view tone) {
  return unicode::nfc(place_tl_tone_mark(text, tables::tl_tone_mark(tone)));
}

std::string to_tl(std::string_view initial, std::string_view final, std::string_view tone) {
  std::string out(initial);
  out += place_tl_tone_mark(final, tables::tl_tone_mark(tone));
  return unicode::nfc(out);
}

}  // namespace hoana::phonetics::tl
