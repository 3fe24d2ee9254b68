// The Taiwanese Phonetic Symbols (Bopomofo U+3100–U+312F and its extension U+31A0–U+31BF) as a
// third script beside Tâi-lô: syllable conversion both ways, tone marks, and the key faces under
// which readings are searched, with their syllable end offsets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/phonetics/api.h"
#include "engine/phonetics/syllable.h"

namespace hoana::phonetics::tps {

struct Row {
  std::string_view tl;
  std::string_view tps;
};

// Searched in order: longer spellings come before their prefixes. The palatal rows carry the
// vowel i inside the initial (tsi → ㄐㄧ).
inline constexpr std::array<Row, 21> INITIALS = {{
    {"tshi", "ㄑㄧ"}, {"tsi", "ㄐㄧ"}, {"tsh", "ㄘ"}, {"ph", "ㄆ"}, {"th", "ㄊ"}, {"ts", "ㄗ"},
    {"si", "ㄒㄧ"},   {"ji", "ㆢㄧ"},  {"kh", "ㄎ"},  {"ng", "ㄫ"}, {"p", "ㄅ"},  {"m", "ㄇ"},
    {"b", "ㆠ"},      {"t", "ㄉ"},     {"n", "ㄋ"},   {"l", "ㄌ"},  {"s", "ㄙ"},  {"j", "ㆡ"},
    {"k", "ㄍ"},      {"g", "ㆣ"},     {"h", "ㄏ"},
}};

// Multi-vowel finals have no row of their own: iau is written i + au.
inline constexpr std::array<Row, 27> VOWELS = {{
    {"ainn", "ㆮ"}, {"aunn", "ㆯ"}, {"ann", "ㆩ"}, {"enn", "ㆥ"}, {"inn", "ㆪ"}, {"onn", "ㆧ"},
    {"unn", "ㆫ"},  {"ang", "ㄤ"},  {"ong", "ㆲ"}, {"oo", "ㆦ"},  {"ee", "ㄝ"},  {"er", "ㄜ"},
    {"or", "ㄜ"},   {"ir", "ㆨ"},   {"ai", "ㄞ"},  {"au", "ㄠ"},  {"am", "ㆰ"},  {"an", "ㄢ"},
    {"om", "ㆱ"},   {"ng", "ㆭ"},   {"a", "ㄚ"},   {"e", "ㆤ"},   {"i", "ㄧ"},   {"o", "ㄛ"},
    {"u", "ㄨ"},    {"m", "ㆬ"},    {"n", "ㄣ"},
}};

struct ToneRow {
  std::string_view key;  // the tone digit, after the stop consonant for tones 4 and 8
  std::string_view mark;
};

// Tone 1 is a single space; tone 4 is the stop symbol alone; tone 8 adds the dot above.
inline constexpr std::array<ToneRow, 16> TONES = {{
    {"1", " "},
    {"2", "\u02CB"},
    {"3", "\u02EA"},
    {"p4", "ㆴ"},
    {"t4", "ㆵ"},
    {"k4", "ㆻ"},
    {"h4", "ㆷ"},
    {"5", "\u02CA"},
    {"6", "\u02C7"},
    {"7", "\u02EB"},
    {"p8", "ㆴ\u0307"},
    {"t8", "ㆵ\u0307"},
    {"k8", "ㆻ\u0307"},
    {"h8", "ㆷ\u0307"},
    {"8", "\u0307"},
    {"9", "\u02C6"},
}};

namespace detail {
inline constexpr std::string_view kCombiningDot = "\u0307";
inline constexpr std::string_view kSpacingDot = "\u02D9";

// The marks of TONES with the spacing dot for the combining one, each in its own buffer.
struct SpacingDotMarks {
  std::array<std::array<char, 8>, TONES.size()> bytes{};
  std::array<std::size_t, TONES.size()> sizes{};
};
constexpr SpacingDotMarks spacing_dot_marks() {
  SpacingDotMarks out;
  for (std::size_t i = 0; i < TONES.size(); ++i) {
    std::string_view mark = TONES[i].mark;
    const bool dotted = mark.ends_with(kCombiningDot);
    if (dotted) mark.remove_suffix(kCombiningDot.size());
    std::size_t n = 0;
    for (const char c : mark) out.bytes[i][n++] = c;
    if (dotted) {
      for (const char c : kSpacingDot) out.bytes[i][n++] = c;
    }
    out.sizes[i] = n;
  }
  return out;
}
inline constexpr SpacingDotMarks kSpacingDotMarks = spacing_dot_marks();

constexpr std::array<ToneRow, TONES.size()> spacing_dot_tones() {
  std::array<ToneRow, TONES.size()> out{};
  for (std::size_t i = 0; i < TONES.size(); ++i) {
    out[i] = {TONES[i].key,
              std::string_view(kSpacingDotMarks.bytes[i].data(), kSpacingDotMarks.sizes[i])};
  }
  return out;
}
}  // namespace detail

// The same with the spacing dot U+02D9 for tone 8.
inline constexpr std::array<ToneRow, 16> TONES_SPACING_DOT = detail::spacing_dot_tones();

struct PunctuationRow {
  std::string_view full_width;
  std::string_view ascii;
};

// Applied in order to converted text; the quotation mark always becomes 「.
inline constexpr std::array<PunctuationRow, 10> PUNCTUATION = {{
    {"。", ". "},
    {"。", "."},
    {"「", "\""},
    {"」", "\""},
    {"，", ", "},
    {"，", ","},
    {"？", "? "},
    {"？", "?"},
    {"．", "\u00B7 "},
    {"．", "\u00B7"},
}};

// A letter of either phonetic-symbol block.
inline bool is_phonetic_symbol(char32_t c) {
  return (c >= 0x3100 && c <= 0x312F) || (c >= 0x31A0 && c <= 0x31BF);
}

// ㆳ and ㆪ both write the nasal final inn; ㆳ reads as ㆪ.
inline char32_t fold_tps_glyph_alias(char32_t c) { return c == U'\u31B3' ? U'\u31AA' : c; }

// One syllable in Tâi-lô with its tone number (surrounding punctuation allowed) to symbols.
std::string to_zhuyin(std::string_view text, bool spacing_dot, bool or_maps_to_er);
// Symbols to Tâi-lô with tone numbers, syllables joined by "-"; other characters carried over.
std::string from_zhuyin(std::string_view text);

// True when some character lies in one of the two blocks.
bool is_zhuyin(std::string_view text);
// The eight tone-mark characters, the combining dot U+0307 among them.
bool is_tps_tone_mark(char32_t c);
// The tone digit ('2' … '9') of a tone mark; ˙ reads as the combining dot.
std::optional<char> tps_tone_mark_number(char32_t c);

// Typed symbols as keys hold them: ˙ as the combining dot, ㆳ as ㆪ, without "-" and without
// tab and space (every white-space character with `all_white_space`).
std::string key_symbols(std::string_view text, bool all_white_space);

// The syllable tokens of a Tâi-lô reading, of which its key faces are made: api::tl_syllables
// under the name the faces know it by.
inline std::vector<std::string_view> tl_syllable_tokens(std::string_view text) {
  return api::tl_syllables(text);
}

// Key faces of a Tâi-lô reading: "num" keeps tone marks and stop symbols, "notone" drops the
// marks, "abbrev" is one symbol per syllable (empty below two syllables).
std::string tps_num_from_tl(std::string_view reading);
std::string tps_notone_from_tl(std::string_view reading);
std::string tps_abbrev_from_tl(std::string_view reading);
// With `ends`, the byte length of the face after each syllable that added to it is appended.
std::string tps_num_collecting(std::string_view reading, std::vector<std::uint32_t>* ends);
std::string tps_notone_collecting(std::string_view reading, std::vector<std::uint32_t>* ends);
syllable::FaceEnds tps_num_syllable_ends_from_tl(std::string_view reading);
syllable::FaceEnds tps_notone_syllable_ends_from_tl(std::string_view reading);
// The faces of one syllable token of a reading, of which the faces above are made.
std::string tps_num_face_of_token(std::string_view token);
std::string tps_notone_face_of_token(std::string_view token);
// A reading's face and syllable ends made of the faces that face_of(token) gives, as the
// functions above make them.
template <typename FaceOf>
void collect_token_faces(std::string_view reading, std::string& face,
                         std::vector<std::uint32_t>* ends, FaceOf&& face_of) {
  api::for_each_tl_syllable(reading, [&](std::string_view token) {
    if (token.empty()) return true;
    const std::size_t before = face.size();
    face += face_of(token);
    if (ends != nullptr && face.size() > before)
      ends->push_back(static_cast<std::uint32_t>(face.size()));
    return true;
  });
}
// One numbered Tâi-lô syllable as toneless symbols.
std::string tps_notone_from_numeric_token(std::string_view token);
// The key with every ㄜ as ㄛ; empty when it holds no ㄜ.
std::string tps_notone_or_variant(std::string_view key);

struct TpsSyllable {
  std::string symbols;
  std::string tone_mark;  // empty when none was written
  bool operator==(const TpsSyllable&) const = default;
};

// A syllable of symbols, optionally ending in one tone mark; none for anything else.
std::optional<TpsSyllable> canonicalize_tps_syllable(std::string_view text);

// The tone digit of the reading's syllable at which a typed toneless prefix ends; none when
// the prefix does not end at a syllable boundary of the reading.
std::optional<char> tps_notone_prefix_boundary_tone(std::string_view reading,
                                                    std::string_view prefix);

}  // namespace hoana::phonetics::tps
