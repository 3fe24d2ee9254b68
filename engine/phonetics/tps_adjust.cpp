/*
 * Decides what a phonetic-symbol key inserts from the text before the caret. adjust first settles
 * the key itself: 9 may become a tone mark, an initial form may become its final twin, and ㆮ may
 * become ㆯ. Only then does it decide whether the symbol before the caret must change as well, so
 * each step relies on the key the earlier ones left. To choose between closing a syllable and
 * starting one, it cuts off the syllable in progress with the boundary set and tests its Tâi-lô
 * spelling both with and without the twin.
 */
#include "engine/phonetics/tps_adjust.h"

#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::tps_adjust {
namespace {

constexpr char32_t kStopFinals[] = {U'ㆴ', U'ㆵ', U'ㆷ', U'ㆻ'};

bool is_stop_final(char32_t c) {
  for (char32_t stop : kStopFinals) {
    if (c == stop) return true;
  }
  return false;
}

// The final-form twin of an initial-form symbol; ㄫ closes as ㄥ after ㄧ (ing), else as ㆭ.
std::optional<char32_t> final_twin(char32_t c, char32_t last) {
  switch (c) {
    case U'ㄅ':
      return U'ㆴ';
    case U'ㄇ':
      return U'ㆬ';
    case U'ㄉ':
      return U'ㆵ';
    case U'ㄋ':
      return U'ㄣ';
    case U'ㄍ':
      return U'ㆻ';
    case U'ㄏ':
      return U'ㆷ';
    case U'ㄫ':
      return last == U'ㄧ' ? U'ㄥ' : U'ㆭ';
    default:
      return std::nullopt;
  }
}

std::optional<char32_t> palatal_twin(char32_t c) {
  switch (c) {
    case U'ㄗ':
      return U'ㄐ';
    case U'ㄘ':
      return U'ㄑ';
    case U'ㄙ':
      return U'ㄒ';
    case U'ㆡ':
      return U'ㆢ';
    default:
      return std::nullopt;
  }
}

// The boundary set lists ㆪ but not ㆳ, so the character is folded first. The space is tested
// separately because tone_mark_chars filters out white space.
bool ends_syllable(char32_t c) {
  return c == ' ' || syllable_boundary_chars().contains(tps::fold_tps_glyph_alias(c));
}

bool reads_as_syllable(std::string_view symbols) {
  return syllable::canonicalize_syllable(tps::from_zhuyin(symbols)).has_value();
}

std::string utf8(char32_t c) {
  std::string out;
  unicode::append_utf8(out, c);
  return out;
}

}  // namespace

const std::unordered_set<char32_t>& tone_mark_chars() {
  static const std::unordered_set<char32_t> chars = [] {
    std::unordered_set<char32_t> out;
    for (const auto* table : {&tps::TONES, &tps::TONES_SPACING_DOT}) {
      for (const tps::ToneRow& row : *table) {
        // Keys such as p4 have a mark that holds a stop symbol, so only one-character keys count.
        // The space of tone 1 and the combining dot are dropped below; ˙ comes from the second
        // table.
        if (row.key.size() != 1) continue;
        for (auto item : unicode::code_points(row.mark)) {
          const char32_t c = item.code_point;
          if (unicode::is_white_space(c) || (c >= 0x300 && c <= 0x36F)) continue;
          out.insert(c);
        }
      }
    }
    return out;
  }();
  return chars;
}

const std::unordered_set<char32_t>& syllable_boundary_chars() {
  static const std::unordered_set<char32_t> chars = [] {
    std::unordered_set<char32_t> out = tone_mark_chars();
    for (char32_t c : {U'ㆴ', U'ㆵ', U'ㆻ', U'ㆷ',                          // stop finals
                       U'ㆬ', U'ㄣ', U'ㆭ',  U'ㄥ',                          // nasal finals
                       U'ㆰ', U'ㄢ', U'ㄤ',  U'ㆱ', U'ㆲ',                   // vowel + nasal
                       U'ㆪ', U'ㆥ', U'ㆧ',  U'ㆫ', U'ㆩ', U'ㆮ', U'ㆯ'}) {  // nasalised
      out.insert(c);
    }
    return out;
  }();
  return chars;
}

TpsAdjustment adjust(std::string_view incoming, std::string_view raw_input) {
  std::string key(incoming);
  const char32_t last = raw_input.empty() ? 0 : unicode::last_code_point(raw_input).code_point;

  // This has to run before the replacement step: 9 typed after ㄫ becomes ˆ here, and as a tone
  // mark it then also turns ㄫ into ㆭ. After a stop final the digit stays 9.
  if (incoming == "9" && !raw_input.empty() && tps::is_phonetic_symbol(last) &&
      !is_stop_final(last)) {
    key = "\u02C6";
  }

  const char32_t first = key.empty() ? 0 : unicode::first_code_point(key).code_point;
  if (auto twin = final_twin(first, last); twin && !raw_input.empty() && !ends_syllable(last)) {
    // The syllable in progress: everything after the last character that ends one.
    std::size_t tail_start = 0;
    // Symbols take three bytes each, so in ㄍㄚㆴㄍㄚ the stop at offset 6 puts the tail at 9, leaving
    // ㄍㄚ. The tail cannot be empty, because the last character is known not to end a syllable.
    for (auto [cp, offset, length] : unicode::code_points(raw_input)) {
      if (ends_syllable(cp)) tail_start = offset + length;
    }
    const std::string_view tail = raw_input.substr(tail_start);
    const bool complete = reads_as_syllable(tail);
    const bool closes = reads_as_syllable(std::string(tail) + utf8(*twin));
    // Only a complete syllable that the twin cannot close makes the symbol start a new one.
    if (!(complete && !closes)) key = utf8(*twin);
  }

  // By the vowel table, ㄧ with ㆮ would spell i + ainn; the swap gives i + aunn.
  if (key == "ㆮ" && last == U'ㄧ') key = "ㆯ";

  TpsAdjustment out;
  if (!raw_input.empty() && !key.empty()) {
    const char32_t k = unicode::first_code_point(key).code_point;
    if (tone_mark_chars().contains(k) && last == U'ㄫ') {
      out.replace_last = "ㆭ";
    } else if (tone_mark_chars().contains(k) && last == U'ㄇ') {
      out.replace_last = "ㆬ";
    } else if (k == U'ㄧ' || k == U'ㆳ' || k == U'ㆪ') {
      // With ㄗ before the caret, ㄧ yields ㄐㄧ, the spelling of the palatal rows in INITIALS.
      if (auto palatal = palatal_twin(last)) out.replace_last = utf8(*palatal);
    }
  }
  out.adjusted = std::move(key);
  return out;
}

}  // namespace hoana::phonetics::tps_adjust
