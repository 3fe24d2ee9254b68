/*
 * Flattens romanised text by decomposing it, so that tone marks and the dot of o͘ become code
 * points that can be tested one by one. normalize_input lowers the text, checks the whole of it
 * for marks, then cuts it at hyphens and spaces and appends each piece in numbered form.
 */
#include "engine/phonetics/normalization.h"

#include "engine/phonetics/strings.h"
#include "engine/phonetics/tables.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::normalization {

bool is_combining_tone_mark(char32_t c) { return tables::tone_of_combining(c).has_value(); }

bool has_tone_marks(std::string_view text) {
  // ASCII text cannot hold a tone mark, so plain typing skips the decomposition.
  if (unicode::is_ascii(text)) return false;
  const std::string decomposed = unicode::nfd(text);
  for (auto item : unicode::code_points(decomposed)) {
    if (is_combining_tone_mark(item.code_point)) return true;
  }
  return false;
}

namespace {

std::string nasals_spelt_out_nfd(std::string_view text) {
  static constexpr strings::Replacement kNasals[] = {{"\u1D3A", "nn"}, {"\u207F", "nn"}};
  return unicode::nfd(strings::replace_in_order(text, kNasals));
}

}  // namespace

std::string hoana_unicode_base_form(std::string_view text) {
  // The dot is replaced where it stands, so ó͘ comes out as o, the mark, then the second o.
  return strings::replace_all(nasals_spelt_out_nfd(text), "\u0358", "o");
}

namespace {

// o͘ as "oo". A tone mark on the o sorts before the dot in NFD (ó͘ is o, U+0301, U+0358), so
// the dot is found across the marks between it and its o.
std::string spell_out_dotted_o(std::string_view decomposed) {
  if (!strings::contains(decomposed, "\u0358")) return std::string(decomposed);
  std::string out;
  out.reserve(decomposed.size() + 2);
  bool after_o = false;
  for (auto [cp, offset, length] : unicode::code_points(decomposed)) {
    // Only a lower-case o counts, which is enough because normalize_input lowers the text first. A
    // dot with no such o before it is copied unchanged.
    if (cp == U'\u0358' && after_o) {
      out += 'o';
      after_o = false;
      continue;
    }
    if (cp == 'o') {
      after_o = true;
    } else if (unicode::combining_class(cp) == 0) {
      after_o = false;
    }
    out.append(decomposed.substr(offset, length));
  }
  return out;
}

void append_numbered_piece(std::string& out, std::string_view piece, bool had_marks) {
  const std::string p = spell_out_dotted_o(nasals_spelt_out_nfd(piece));
  // A final digit already gives the tone, so no 1 or 4 is added.
  if (!p.empty() && unicode::is_ascii_digit(static_cast<unsigned char>(p.back()))) {
    out += p;
    return;
  }
  std::string base;
  std::string_view tone;
  for (auto [cp, offset, length] : unicode::code_points(p)) {
    if (auto t = tables::tone_of_combining(cp)) {
      // The tone is held back until all letters are copied, because the digit goes after them;
      // with several marks the last one wins.
      tone = *t;
    } else {
      base.append(p, offset, length);
    }
  }
  out += base;
  if (!tone.empty()) {
    out += tone;
  } else if (had_marks && !base.empty()) {
    // Tones 1 and 4 are written without a mark, so the final letter tells them apart. "tâi-oan"
    // gives "tai5oan1", while "tai-oan", with no mark anywhere, stays "taioan".
    const char last = base.back();
    out += (last == 'h' || last == 'k' || last == 'p' || last == 't') ? '4' : '1';
  }
}

}  // namespace

std::string normalize_input(std::string_view text) {
  if (text.empty()) return {};
  const std::string lower =
      unicode::to_lower(tps::is_zhuyin(text) ? tps::from_zhuyin(text) : std::string(text));
  // This must be asked before the split: one marked syllable changes how the unmarked ones are
  // numbered.
  const bool had_marks = has_tone_marks(lower);
  std::string out;
  out.reserve(lower.size() + 8);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= lower.size(); ++i) {
    if (i < lower.size() && lower[i] != '-' && lower[i] != ' ') continue;
    if (i > start)
      append_numbered_piece(out, std::string_view(lower).substr(start, i - start), had_marks);
    start = i + 1;
  }
  return out;
}

}  // namespace hoana::phonetics::normalization
