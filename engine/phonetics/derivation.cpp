/*
 * Reduces a reading to two short search faces: its letters without tones and separators, or the
 * initials of its syllables. Both lower the text first and drop tone marks by decomposing it, so
 * marked and unmarked spellings meet in one face.
 */
#include "engine/phonetics/derivation.h"

#include <vector>

#include "engine/phonetics/api.h"
#include "engine/phonetics/normalization.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::derivation {
namespace {

bool is_combining_mark(char32_t c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F);
}

std::string without_combining_marks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (auto [cp, offset, length] : unicode::code_points(text)) {
    if (!is_combining_mark(cp)) out.append(text.substr(offset, length));
  }
  return out;
}

std::string initial_of(std::string_view piece) {
  // Marks are dropped before the initial is matched, since one can stand inside it: "n̂g" must
  // become "ng" to be found below.
  const std::string p = unicode::nfc(without_combining_marks(unicode::nfd(piece)));
  // The longest initials go first, or "tshai" would give "ts".
  if (p.size() >= 3 && (p.starts_with("tsh") || p.starts_with("chh"))) return p.substr(0, 3);
  if (p.size() >= 2) {
    for (std::string_view two : {"ts", "ch", "ph", "th", "kh", "ng"}) {
      if (p.starts_with(two)) return std::string(two);
    }
  }
  return std::string(p.substr(0, unicode::first_code_point(p).length));
}

}  // namespace

std::string derive_notone(std::string_view reading) {
  const std::string base = normalization::hoana_unicode_base_form(unicode::to_lower(reading));
  std::string out;
  out.reserve(base.size());
  for (auto [cp, offset, length] : unicode::code_points(base)) {
    if (is_combining_mark(cp) || unicode::is_ascii_digit(cp) || cp == ' ' || cp == '-') continue;
    out.append(base, offset, length);
  }
  return unicode::nfc(out);
}

std::string derive_abbrev(std::string_view reading) {
  const std::string lower = unicode::to_lower(reading);
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // Runs one step past the end to close the last piece. Empty pieces are skipped, so "khì--ah" has
  // two syllables and gives "kha".
  for (std::size_t i = 0; i <= lower.size(); ++i) {
    if (i < lower.size() &&
        std::string_view(" \t\n\v\f\r-").find(lower[i]) == std::string_view::npos) {
      continue;
    }
    if (i > start) pieces.push_back(std::string_view(lower).substr(start, i - start));
    start = i + 1;
  }
  if (pieces.size() < 2) return {};
  std::string out;
  for (std::string_view piece : pieces) out += initial_of(piece);
  return out;
}

// Converts before abbreviating because the initials differ: "tsiah-png" gives "chp" here but "tsp"
// in Tâi-lô.
std::string poj_abbrev_from_tl(std::string_view tl) {
  return derive_abbrev(api::tl_display_to_poj_display(tl));
}

}  // namespace hoana::phonetics::derivation
