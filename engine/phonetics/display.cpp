/*
 * Rewrites whole texts between the romanisations, tone digits, tone marks and phonetic symbols.
 * Most functions split the text at its separators, convert each syllable alone and copy the
 * separators back, so spacing and hyphens survive. A piece that does not parse as a syllable
 * passes through unchanged, which lets mixed text be given to them. Display rewriting goes through
 * a memo per token, as the same syllables recur; conversion to phonetic symbols first turns marks
 * into digits.
 */
#include "engine/phonetics/display.h"

#include "engine/phonetics/api.h"
#include "engine/phonetics/case_transform.h"
#include "engine/phonetics/derivation.h"
#include "engine/phonetics/kept/conversions.h"
#include "engine/phonetics/normal_form.h"
#include "engine/phonetics/normalization.h"
#include "engine/phonetics/permissive_tone.h"
#include "engine/phonetics/poj.h"
#include "engine/phonetics/strings.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tl.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"
#include "protos/app_config.h"
#include "protos/common.pb.h"

namespace hoana::phonetics::api {
namespace {

// The POJ letter groups as Tâi-lô; `keep` skips eng → ing and ek → ik.
std::string to_tl_letters(std::string_view lower, bool keep) {
  // The rules run in table order, each on the result of the one before, so reordering the table
  // can change the spelling.
  std::string out(lower);
  for (const syllable::PojToTlRule& rule : syllable::POJ_TO_TL_REPLACEMENTS) {
    if (keep && rule.respells_vowel) continue;
    if (strings::contains(out, rule.from)) out = strings::replace_all(out, rule.from, rule.to);
  }
  return out;
}

bool starts_upper(std::string_view token) {
  const char32_t c = unicode::first_code_point(token).code_point;
  return (c >= 'A' && c <= 'Z') || unicode::is_uppercase(c);
}

// on_token also gets the empty pieces around doubled separators and must accept them. A tab is
// part of a token here, whereas tl_syllables splits at it.
template <typename OnToken>
std::string per_token(std::string_view text, OnToken&& on_token) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' || text[i] == '-') {
      out += on_token(text.substr(start, i - start));
      out += text[i];
      start = i + 1;
    }
  }
  out += on_token(text.substr(start));
  return out;
}

}  // namespace

// Unknown and empty names fall back to Tâi-lô.
InputMode parse_input_mode(std::string_view s) {
  if (s == "poj" || s == "POJ") return InputMode::Poj;
  if (engine::is_tps_mode(s)) return InputMode::Tps;
  if (s == "EN" || s == "english" || s == "English") return InputMode::English;
  return InputMode::Tl;
}

InputMode composing_mode(const engine::AppConfig& config) {
  const InputMode mode = parse_input_mode(config.input_mode());
  return mode == InputMode::Tps ? InputMode::Tl : mode;
}

// Takes the token apart into initial, final and tone and builds it again in the target spelling:
// "Chhài" becomes "chhai" with tone 3, then "tshai", and ends as "Tshài". Both targets parse
// Tâi-lô letters, so the spelling is brought to those first. Where no syllable is found, the token
// comes back untouched, case included.
std::string rewrite_token(std::string_view token, RewriteTarget target, bool keep) {
  if (token.empty()) return {};
  auto [base, tone] = syllable::strip_tone_mark(token);
  if (base.empty()) return std::string(token);
  const std::string letters = keep ? to_tl_letters(unicode::to_lower(base), true)
                                   : syllable::normalize_to_tl(unicode::to_lower(base));
  const auto parts = syllable::split_initial_final(letters);
  if (!parts) return std::string(token);
  // An unmarked syllable is tone 4 when its final is a stop and tone 1 otherwise.
  if (tone.empty()) tone = syllable::is_stop_tone(parts->final) ? "4" : "1";
  std::string out = target == RewriteTarget::Poj ? poj::to_poj(parts->initial, parts->final, tone)
                                                 : tl::to_tl(parts->initial, parts->final, tone);
  // The letters were lowered for parsing, and just the first capital is restored: "TÂI" comes back
  // as "Tâi".
  if (!starts_upper(token)) return out;
  const std::size_t first = unicode::first_code_point(out).length;
  return unicode::to_upper(std::string_view(out).substr(0, first)) + out.substr(first);
}

std::string rewrite_display(std::string_view text, RewriteTarget target, bool keep) {
  // Lookups rewrite hundreds of readings per key, all spelt from the same syllables.
  using kept::Conversion;
  // Each pair of target and keep has its own memo, because the same token gives different results
  // under each. Anything new that changes the result of rewrite_token must choose a memo as well.
  TextMemo& memo = kept::memo(target == RewriteTarget::Poj
                                  ? (keep ? Conversion::TokenToPojKept : Conversion::TokenToPoj)
                                  : (keep ? Conversion::TokenToTlKept : Conversion::TokenToTl));
  return per_token(text, [&](std::string_view token) {
    return memo.get(token, [&](std::string_view t) { return rewrite_token(t, target, keep); });
  });
}

std::string tl_display_to_poj_display(std::string_view text) {
  return rewrite_display(text, RewriteTarget::Poj, false);
}

std::string poj_display_to_tl_display(std::string_view text) {
  return rewrite_display(text, RewriteTarget::Tl, false);
}

// Tâi-lô input keeps eng and ek as written, while Pe̍h-ōe-jī input has them respelt as ing and ik.
// Phonetic symbols are folded one code point at a time, and other modes pass through.
std::string canonical_tl_form(std::string_view text, InputMode mode) {
  switch (mode) {
    case InputMode::Tl:
      return rewrite_display(text, RewriteTarget::Tl, true);
    case InputMode::Poj:
      return rewrite_display(text, RewriteTarget::Tl, false);
    case InputMode::Tps: {
      std::string out;
      out.reserve(text.size());
      for (auto item : unicode::code_points(text)) {
        unicode::append_utf8(out, tps::fold_tps_glyph_alias(item.code_point));
      }
      return out;
    }
    default:
      return std::string(text);
  }
}

// Splits at hyphens only and looks at the last byte of each piece for the tone. Pieces ending in 1
// or 4 keep their digit, as those tones have no mark to put in its place: "tai5-gi2" changes in
// both halves, "tai1" not at all.
std::string to_tone_marks(std::string_view text, InputMode mode) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t start = 0;
  while (true) {
    const std::size_t hyphen = text.find('-', start);
    // Without a further hyphen the length is huge, and substr cuts it to the rest of the text.
    const std::string_view piece = text.substr(start, hyphen - start);
    const char digit = piece.empty() ? '\0' : piece.back();
    // The test for an empty piece keeps size() - 1 from wrapping round.
    const std::string_view body = piece.substr(0, piece.empty() ? 0 : piece.size() - 1);
    bool converted = false;
    if (syllable::is_tone_digit(static_cast<unsigned char>(digit)) && !body.empty() &&
        (mode == InputMode::Tl || mode == InputMode::Poj) && digit != '1' && digit != '4') {
      const std::string lower = unicode::to_lower(body);
      // The Tâi-lô spelling serves only to check that this is a syllable; the mark goes on the
      // letters as typed, so Pe̍h-ōe-jī spelling stays.
      if (syllable::split_initial_final(syllable::normalize_to_tl(lower))) {
        const std::string tone(1, digit);
        const std::string marked = mode == InputMode::Poj ? poj::apply_poj_tone_literal(lower, tone)
                                                          : tl::apply_tl_tone_literal(lower, tone);
        // The mark was put on lowered letters, so the typed capitals are brought back: "Tai5"
        // gives "tâi", then "Tâi".
        out += case_transform::match_case(marked, body, mode);
        converted = true;
      }
    }
    if (!converted) out += piece;
    if (hyphen == std::string_view::npos) break;
    out += '-';
    start = hyphen + 1;
  }
  return out;
}

std::string token_with_tone_mark(std::string_view token) {
  if (token.empty()) return {};
  const unicode::Decoded last = unicode::last_code_point(token);
  if (!syllable::is_tone_digit(last.code_point)) return std::string(token);
  const std::string_view body = token.substr(0, token.size() - 1);
  // A second digit means a number or code rather than a syllable with its tone.
  for (char c : body) {
    if (unicode::is_ascii_digit(static_cast<unsigned char>(c))) return std::string(token);
  }
  // A body that already has a mark keeps its digit, since adding another would give it two tones.
  if (normalization::has_tone_marks(body) || !syllable::canonicalize_syllable(body)) {
    return std::string(token);
  }
  const std::string lower = unicode::to_lower(body);
  // No mode is given, so the spelling decides: "goa2" is marked as Pe̍h-ōe-jī because of its oa,
  // "gua2" as Tâi-lô. Both nasal markers are listed because lowering leaves ᴺ as it is.
  const bool poj = lower.starts_with("ch") || strings::contains(lower, "oa") ||
                   strings::contains(lower, "oe") || lower.ends_with("ek") ||
                   strings::contains(lower, "\u0358") || strings::contains(lower, "\u207F") ||
                   strings::contains(lower, "\u1D3A");
  return permissive_tone::apply(token, poj);
}

// The result is composed even when no digit is found and nothing else changes.
std::string tone_digits_to_marks(std::string_view text) {
  std::string t = unicode::nfc(text);
  if (t.empty() || tps::is_zhuyin(t)) return t;
  bool has_digit = false;
  for (char c : t) has_digit |= syllable::is_tone_digit(static_cast<unsigned char>(c));
  if (!has_digit) return t;
  return per_token(t, token_with_tone_mark);
}

// True means tone_digits_to_marks would return the same text, so a caller can skip it. False
// promises no change: "2024" has tone digits but is left alone.
bool keeps_tone_marks(std::string_view text) {
  for (char c : text) {
    if (syllable::is_tone_digit(static_cast<unsigned char>(c))) return false;
  }
  return unicode::is_nfc(text);
}

bool is_word_material(char32_t c) {
  // Must come first, because Unicode counts ⁿ and ᴺ as alphabetic and the test below would accept
  // them.
  if (tps::is_tps_tone_mark(c) || c == U'\u1D3A' || c == U'\u207F') return false;
  return unicode::is_ascii_letter(c) || (c >= 170 && unicode::is_alphabetic(c));
}

std::string toneless_reading_key(std::string_view reading) {
  return derivation::derive_notone(reading);
}

bool contains_tps(std::string_view text) { return tps::is_zhuyin(text); }

std::string tl_numeric_to_tps(std::string_view text, bool or_maps_to_er) {
  std::string out;
  bool first = true;
  for (std::string_view piece : tl_syllables(text)) {
    // Empty pieces are skipped before the separator is written, so doubled hyphens give one space
    // and a leading one gives none.
    if (piece.empty()) continue;
    std::string symbols = tps::to_zhuyin(piece, false, or_maps_to_er);
    // Trailing white space is the space of tone 1.
    while (!symbols.empty()) {
      const unicode::Decoded last = unicode::last_code_point(symbols);
      if (!unicode::is_white_space(last.code_point)) break;
      // Removes the whole code point, as white space can take more than one byte.
      symbols.resize(symbols.size() - last.length);
    }
    if (!first) out += ' ';
    out += symbols;
    first = false;
  }
  return out;
}

// Digits are written first because the symbols are made from numbered syllables; unmarked ones get
// their 1 or 4 on the way.
std::string tl_display_to_tps(std::string_view text, bool or_maps_to_er) {
  return tl_numeric_to_tps(to_tone_number(text), or_maps_to_er);
}

}  // namespace hoana::phonetics::api
