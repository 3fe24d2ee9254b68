/*
 * Converts between Tâi-lô syllables and zhuyin symbols, and derives lookup faces from readings.
 * to_zhuyin takes one syllable apart from the front (punctuation, initial, vowels, tone), corrects
 * the spellings that depend on neighbouring parts, and appends whatever is left. from_zhuyin scans
 * a whole text with reverse tables that are built on first use and then shared. The face functions
 * split a reading into tokens, number each token first and pass it through to_zhuyin, so marked
 * and numbered readings end in the same symbols.
 */
#include "engine/phonetics/tps.h"

#include <algorithm>

#include "engine/phonetics/api.h"
#include "engine/phonetics/strings.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::tps {
namespace {

// Borrows its text from the symbol tables or from literals, which must outlive the cached lists
// below.
struct Reverse {
  std::string_view tps;
  std::string_view tl;
};

// Longest symbol text first, so that ㄐㄧ wins over ㄐ; the sort is stable, so rows of equal
// length keep their table order (ㄜ reads back as er, not or).
std::vector<Reverse> longest_first(std::vector<Reverse> rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Reverse& a, const Reverse& b) { return a.tps.size() > b.tps.size(); });
  return rows;
}

const std::vector<Reverse>& rev_initials() {
  static const std::vector<Reverse> rows = [] {
    std::vector<Reverse> out;
    for (const Row& row : INITIALS) out.push_back({row.tps, row.tl});
    // The initial without its ㄧ, as to_zhuyin writes it in tsinn7. ㄐㆪ then reads as ts + inn.
    for (Reverse extra :
         {Reverse{"ㄐ", "ts"}, Reverse{"ㄑ", "tsh"}, Reverse{"ㄒ", "s"}, Reverse{"ㆢ", "j"}}) {
      out.push_back(extra);
    }
    return longest_first(std::move(out));
  }();
  return rows;
}

const std::vector<Reverse>& rev_vowels() {
  static const std::vector<Reverse> rows = [] {
    std::vector<Reverse> out;
    for (const Row& row : VOWELS) out.push_back({row.tps, row.tl});
    // respell_finals writes ㄥ for ng after ㄧ, so it has to read back too: ㄒㄧㄥ gives si + ng.
    out.push_back({"ㄥ", "ng"});
    return longest_first(std::move(out));
  }();
  return rows;
}

// Marks of both tone tables, each once; the tone key is then read back from the mark.
const std::vector<Reverse>& rev_tones() {
  static const std::vector<Reverse> rows = [] {
    std::vector<Reverse> out;
    for (const auto* table : {&TONES, &TONES_SPACING_DOT}) {
      for (const ToneRow& row : *table) {
        const bool known = std::any_of(out.begin(), out.end(),
                                       [&](const Reverse& r) { return r.tps == row.mark; });
        if (!known) out.push_back({row.mark, row.key});
      }
    }
    return longest_first(std::move(out));
  }();
  return rows;
}

// Returns the first match, which is the longest only because the rows come sorted by
// longest_first. The pointer refers into rows, so they must outlive it; null means no row matches.
template <typename Rows>
const Reverse* first_prefix(const Rows& rows, std::string_view s) {
  for (const Reverse& row : rows) {
    if (s.starts_with(row.tps)) return &row;
  }
  return nullptr;
}

std::string_view first_character(std::string_view s) {
  return s.substr(0, unicode::first_code_point(s).length);
}

// One piece of the output of from_zhuyin: a syllable, or a character carried over unchanged.
struct Part {
  // Decides the hyphens in the result: one goes between two neighbouring syllables, none next to a
  // carried-over character.
  bool syllable;
  std::string text;
};

bool is_separator_or_space(char32_t c) { return c == '-' || unicode::is_white_space(c); }

// The characters of `text` other than white space, "-" and, when asked, the tone marks.
std::string without_separators(std::string_view text, bool drop_tone_marks) {
  std::string out;
  out.reserve(text.size());
  for (auto [cp, offset, length] : unicode::code_points(text)) {
    // The tone-1 mark is a space, so it is dropped here even when the other tone marks are kept.
    // Stop symbols such as ㆷ are not tone marks and stay in both kinds of face.
    if (is_separator_or_space(cp) || (drop_tone_marks && is_tps_tone_mark(cp))) continue;
    out.append(text.substr(offset, length));
  }
  return out;
}

// Gathers the faces of all tokens of a reading into one text. Callers that want the text alone
// pass a null ends.
template <typename Face>
std::string collect(std::string_view reading, std::vector<std::uint32_t>* ends, Face&& face) {
  std::string out;
  collect_token_faces(reading, out, ends, face);
  return out;
}

// Leading punctuation (and a neutral-tone "--") before the syllable, taken off s.
std::string take_leading_punctuation(std::string_view& s) {
  std::string prefix;
  static constexpr std::string_view kLeading[] = {"．", "「", "」", "，", "。", "？",
                                                  "--", ",",  ".",  "?",  "\""};
  // Starts again from the first token after each hit, so mixed runs are taken whole. A single
  // hyphen is not in the list and ends the run.
  for (bool moved = true; moved;) {
    moved = false;
    for (std::string_view token : kLeading) {
      if (s.starts_with(token)) {
        prefix += token;
        s.remove_prefix(token.size());
        moved = true;
        break;
      }
    }
  }
  return prefix;
}

// The symbol of the initial at the start of s, taken off s; empty for the zero initial.
std::string take_initial(std::string_view& s) {
  // The first row that matches wins, so the table must list a longer initial before any shorter
  // one that begins it.
  for (const Row& row : INITIALS) {
    if (!s.starts_with(row.tl)) continue;
    // tsir is ts + ir, not tsi + r.
    if (row.tl.ends_with('i') && s.size() > row.tl.size() && s[row.tl.size()] == 'r') continue;
    s.remove_prefix(row.tl.size());
    return std::string(row.tps);
  }
  return {};
}

// The symbols of the vowels and final consonants at the start of s, taken off s.
std::string take_vowels(std::string_view& s, bool or_maps_to_er) {
  std::string vowels;
  // Reads a final piece by piece, going back to the top of the table after each match. A stop
  // before a tone digit is left in s for take_tone: tok8 gives ㄛ here and leaves k8.
  for (bool matched = true; matched;) {
    matched = false;
    for (const Row& row : VOWELS) {
      if (!s.starts_with(row.tl)) continue;
      vowels += (row.tl == "or" && !or_maps_to_er) ? std::string_view("ㄛ") : row.tps;
      s.remove_prefix(row.tl.size());
      matched = true;
      break;
    }
  }
  return vowels;
}

// The tone mark of the tone key at the start of s, taken off s; empty when there is none.
std::string take_tone(std::string_view& s, bool spacing_dot) {
  if (s.empty()) return {};
  // Some keys hold a stop letter as well as the digit, so k8 is matched as one and yields ㆻ with
  // its dot. Without a digit nothing matches, and the stop letter remains in s.
  for (const ToneRow& row : spacing_dot ? TONES_SPACING_DOT : TONES) {
    if (s.starts_with(row.key)) {
      s.remove_prefix(row.key.size());
      return std::string(row.mark);
    }
  }
  return {};
}

// The spellings the symbol tables cannot give by matching alone: syllabic m and ng, ㄥ after
// ㄧ, tsinn, and ㆦ before a p, t or k stop.
void respell_finals(std::string& initial, std::string& vowels, std::string_view tone) {
  // m7 arrives here with m taken as an initial and no vowel; such a syllable is written with the
  // syllabic symbol instead.
  if (vowels.empty() && initial == "ㄇ") {
    vowels = "ㆬ";
    initial.clear();
  } else if (vowels.empty() && initial == "ㄫ") {
    vowels = "ㆭ";
    initial.clear();
  }
  // Tests the joined text because the ㄧ may belong to the initial: tsing is ㄐㄧ + ㆭ. The ㆭ itself
  // is in the vowels.
  if ((initial + vowels).ends_with("ㄧㆭ")) vowels = strings::replace_all(vowels, "ㆭ", "ㄥ");
  // tsinn: the initial took tsi and the finals read nn as n + n.
  if (initial.ends_with("ㄧ") && vowels == "ㄣㄣ") {
    initial.resize(initial.size() - std::string_view("ㄧ").size());
    vowels = "ㆪ";
  }
  // Compares the start of the mark, since in tone 8 a dot follows the stop symbol.
  if (strings::contains(vowels, "ㄛ") &&
      (tone.starts_with("ㆴ") || tone.starts_with("ㆵ") || tone.starts_with("ㆻ"))) {
    vowels = strings::replace_all(vowels, "ㄛ", "ㆦ");
  }
}

// ASCII punctuation as its full-width form, and the neutral-tone "--" as a middle dot.
std::string with_symbol_punctuation(std::string out) {
  for (const PunctuationRow& row : PUNCTUATION) {
    if (strings::contains(out, row.ascii))
      out = strings::replace_all(out, row.ascii, row.full_width);
  }
  return strings::replace_all(out, "--", "\u00B7");
}

}  // namespace

std::string to_zhuyin(std::string_view text, bool spacing_dot, bool or_maps_to_er) {
  const std::string lowered = unicode::to_lower(text);
  // s is a view into lowered, so lowered must stay alive and unchanged while s is in use.
  std::string_view s = lowered;
  // The order matters: each step takes its piece off the front of s and leaves the rest to the
  // next. respell_finals comes after the tone because it needs to see the stop.
  const std::string prefix = take_leading_punctuation(s);
  std::string initial = take_initial(s);
  std::string vowels = take_vowels(s, or_maps_to_er);
  const std::string tone = take_tone(s, spacing_dot);
  respell_finals(initial, vowels, tone);
  return with_symbol_punctuation(prefix + initial + vowels + tone + std::string(s));
}

std::string from_zhuyin(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (auto item : unicode::code_points(text)) {
    // Folds alternative glyphs first, so that the tables below need one form of each: ㆳ reads as
    // inn.
    unicode::append_utf8(s, fold_tps_glyph_alias(item.code_point));
  }
  static constexpr strings::Replacement kPunctuation[] = {
      {"。", "."}, {"「", "\""}, {"」", "\""}, {"，", ","}, {"？", "?"}, {"．", "\u00B7"},
  };
  s = strings::replace_in_order(s, kPunctuation);

  std::vector<Part> parts;
  std::string initial;
  std::string vowels;
  const auto syllable = [&] {
    // ㄇ followed by ㆬ would otherwise read as mm.
    return (initial == "m" && vowels == "m") ? std::string("m") : initial + vowels;
  };
  const auto flush_toneless = [&] {
    if (initial.empty() && vowels.empty()) return;
    parts.push_back({true, syllable()});
    initial.clear();
    vowels.clear();
  };

  std::string_view rest = s;
  while (!rest.empty()) {
    // Tone marks are tried before initials and vowels, at every position. Stops are part of the
    // tone rows, so ㆻ ends the syllable here.
    if (const Reverse* tone = first_prefix(rev_tones(), rest)) {
      rest.remove_prefix(tone->tps.size());
      if (initial.empty() && vowels.empty()) continue;  // a mark with no syllable is dropped
      std::string text_out = syllable();
      static constexpr std::string_view kStops[] = {"p4", "t4", "k4", "p8", "t8", "k8"};
      const bool stop =
          std::find(std::begin(kStops), std::end(kStops), tone->tl) != std::end(kStops);
      // ㄍㆦㆻ is kok: the stop turned o into ㆦ on the way in.
      if (stop) {
        // With ㄍㆦㆻ the gathered text is koo and the tone k4: one o is erased and the result is
        // kok4. The h stops are not in the list, so oo before them stays.
        if (std::size_t oo = text_out.find("oo"); oo != std::string::npos) text_out.erase(oo, 1);
      }
      parts.push_back({true, text_out + std::string(tone->tl)});
      initial.clear();
      vowels.clear();
    } else if (const Reverse* ini = (initial.empty() && vowels.empty())
                                        ? first_prefix(rev_initials(), rest)
                                        : nullptr) {
      // An initial is looked for only while the syllable is empty. Once one has begun, the same
      // symbol falls through to the vowels and, failing that, is carried over.
      initial = ini->tl;
      rest.remove_prefix(ini->tps.size());
    } else if (const Reverse* vowel = first_prefix(rev_vowels(), rest)) {
      vowels += vowel->tl;
      rest.remove_prefix(vowel->tps.size());
    } else {
      // The pending syllable must be stored first, or the carried-over character would come out
      // ahead of it.
      flush_toneless();
      const std::string_view c = first_character(rest);
      parts.push_back({false, std::string(c)});
      rest.remove_prefix(c.size());
    }
  }
  // Text that ends without a tone mark still has its last syllable pending here.
  flush_toneless();

  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0 && parts[i].syllable && parts[i - 1].syllable) out += '-';
    out += parts[i].text;
  }
  return out;
}

bool is_zhuyin(std::string_view text) {
  for (auto item : unicode::code_points(text)) {
    if (is_phonetic_symbol(item.code_point)) return true;
  }
  return false;
}

// The tone-1 space is not counted; callers that need to drop it test for white space themselves.
bool is_tps_tone_mark(char32_t c) {
  switch (c) {
    case U'\u02C6':
    case U'\u02C7':
    case U'\u02CA':
    case U'\u02CB':
    case U'\u02D9':
    case U'\u02EA':
    case U'\u02EB':
    case U'\u0307':
      return true;
    default:
      return false;
  }
}

std::optional<char> tps_tone_mark_number(char32_t c) {
  // Only TONES is searched below, and it holds the combining dot.
  if (c == U'\u02D9') c = U'\u0307';
  if (c == ' ' || !is_tps_tone_mark(c)) return std::nullopt;
  std::string mark;
  unicode::append_utf8(mark, c);
  for (const ToneRow& row : TONES) {
    // Compares the whole mark, so a stop with a dot cannot match, and the row found has a key that
    // starts with the digit.
    if (row.mark == mark) return row.key.front();
  }
  return std::nullopt;
}

// Brings symbols to the form the faces use: no hyphens, tabs or spaces, the combining dot for tone
// 8, and ㆪ for ㆳ. Other white space goes only when all_white_space is set.
std::string key_symbols(std::string_view text, bool all_white_space) {
  std::string out;
  out.reserve(text.size());
  for (auto [cp, offset, length] : unicode::code_points(text)) {
    if (cp == '-' || cp == '\t' || cp == ' ') continue;
    if (all_white_space && unicode::is_white_space(cp)) continue;
    if (cp == U'\u02D9') {
      out += "\u0307";
    } else if (cp == U'\u31B3') {
      out += "\u31AA";
    } else {
      out.append(text.substr(offset, length));
    }
  }
  return out;
}

std::string tps_num_face_of_token(std::string_view token) {
  // Faces use the combining dot and write or as ㄜ. A key made with other settings would not match
  // them; tps_notone_or_variant covers the ㄛ spelling.
  return without_separators(to_zhuyin(api::to_tone_number(token), false, true), false);
}

std::string tps_notone_face_of_token(std::string_view token) {
  // The digit is needed even though the result has no tone: ak without one would keep its k as a
  // letter, while ak4 gives the stop symbol.
  return tps_notone_from_numeric_token(api::to_tone_number(token));
}

std::string tps_num_collecting(std::string_view reading, std::vector<std::uint32_t>* ends) {
  return collect(reading, ends, tps_num_face_of_token);
}

std::string tps_notone_collecting(std::string_view reading, std::vector<std::uint32_t>* ends) {
  return collect(reading, ends, tps_notone_face_of_token);
}

std::string tps_num_from_tl(std::string_view reading) {
  return tps_num_collecting(reading, nullptr);
}

std::string tps_notone_from_tl(std::string_view reading) {
  return tps_notone_collecting(reading, nullptr);
}

// Each entry of ends is the byte offset in face just past one syllable.
syllable::FaceEnds tps_num_syllable_ends_from_tl(std::string_view reading) {
  syllable::FaceEnds out;
  out.face = tps_num_collecting(reading, &out.ends);
  return out;
}

syllable::FaceEnds tps_notone_syllable_ends_from_tl(std::string_view reading) {
  syllable::FaceEnds out;
  out.face = tps_notone_collecting(reading, &out.ends);
  return out;
}

std::string tps_notone_from_numeric_token(std::string_view token) {
  return without_separators(to_zhuyin(token, false, true), true);
}

std::string tps_abbrev_from_tl(std::string_view reading) {
  std::vector<std::string_view> tokens;
  for (std::string_view token : api::tl_syllables(reading)) {
    // A double hyphen leaves an empty token, which must not count as a syllable below.
    if (!token.empty()) tokens.push_back(token);
  }
  if (tokens.size() < 2) return {};
  std::string out;
  for (std::string_view token : tokens) {
    // Converts the whole syllable before taking its first symbol, so that ng gives the syllabic ㆭ.
    const std::string symbols = to_zhuyin(api::to_tone_number(token), false, true);
    bool found = false;
    for (auto [cp, offset, length] : unicode::code_points(symbols)) {
      if (is_separator_or_space(cp) || is_tps_tone_mark(cp)) continue;
      out.append(symbols, offset, length);
      found = true;
      break;
    }
    // A token without any symbol cancels the whole abbreviation; a shorter one would stand for
    // fewer syllables than the reading has.
    if (!found) return {};
  }
  return out;
}

// Replaces every ㄜ at once, so a key with two of them has one variant and no mixed ones. An empty
// result means there is no variant.
std::string tps_notone_or_variant(std::string_view key) {
  if (!strings::contains(key, "ㄜ")) return {};
  return strings::replace_all(key, "ㄜ", "ㄛ");
}

// Accepts phonetic symbols followed by at most one tone mark, and returns the mark as given,
// without folding the spacing dot.
std::optional<TpsSyllable> canonicalize_tps_syllable(std::string_view text) {
  if (text.empty() || !is_phonetic_symbol(unicode::first_code_point(text).code_point)) {
    return std::nullopt;
  }
  TpsSyllable out;
  const unicode::Decoded last = unicode::last_code_point(text);
  if (is_tps_tone_mark(last.code_point)) {
    if (last.length == text.size()) return std::nullopt;
    out.symbols = text.substr(0, text.size() - last.length);
    out.tone_mark = text.substr(text.size() - last.length);
  } else {
    out.symbols = text;
  }
  for (auto item : unicode::code_points(out.symbols)) {
    if (!is_phonetic_symbol(item.code_point)) return std::nullopt;
  }
  return out;
}

// Finds the tone digit of the syllable at whose end the toneless prefix stops, by adding up
// toneless faces until they are as long as the prefix. No value results when the prefix ends
// inside a syllable or goes beyond the reading.
std::optional<char> tps_notone_prefix_boundary_tone(std::string_view reading,
                                                    std::string_view prefix) {
  // The variant test below relies on this: tps_notone_or_variant returns an empty text when there
  // is no ㄜ, which would equal an empty prefix.
  if (prefix.empty()) return std::nullopt;
  std::string acc;
  for (std::string_view token : api::tl_syllables(reading)) {
    if (token.empty()) continue;
    const std::string num = api::to_tone_number(token);
    if (num.empty() || !unicode::is_ascii_digit(static_cast<unsigned char>(num.back()))) {
      return std::nullopt;
    }
    acc += tps_notone_from_numeric_token(num);
    // Comparing lengths works for both spellings, since ㄜ and ㄛ take three bytes each. For or5-a2
    // and the prefix ㄛ, acc is ㄜ after one token, its variant matches, and the answer is 5.
    if (acc.size() >= prefix.size()) {
      if (acc == prefix || tps_notone_or_variant(acc) == prefix) return num.back();
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace hoana::phonetics::tps
