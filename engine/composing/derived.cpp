/*
 * Prepares typed text for showing and for learning, and measures UTF-8 strings in UTF-16 units.
 * One phonetic symbol anywhere sends the whole text down the space-stripping path; other text goes
 * to the phonetics module, by a different call for each purpose.
 */
#include "engine/composing/derived.h"

#include "engine/phonetics/api.h"
#include "engine/phonetics/unicode.h"

namespace hoana::composing::derived {

namespace unicode = phonetics::unicode;

std::string derived_display(std::string_view text, const engine::AppConfig& config) {
  if (text.empty()) return {};
  if (phonetics::api::contains_tps(text)) return without_spaces(text);
  return phonetics::api::normalize_tone(text, config);
}

std::string learning_text(std::string_view text, const engine::AppConfig& config) {
  if (phonetics::api::contains_tps(text)) return without_spaces(text);
  return phonetics::api::literal_learning_text(text, config);
}

std::string without_spaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  // U+4E00 counts as one unit, U+20000 as two, its surrogate pair.
  for (auto item : unicode::code_points(text)) units += item.code_point > 0xFFFF ? 2 : 1;
  return units;
}

std::size_t absorb_marks(std::string_view display, std::size_t& pos) {
  std::size_t units = 0;
  while (pos < display.size()) {
    const unicode::Decoded next = unicode::decode_at(display, pos);
    // Combining class 0 ends the run with pos still on that character. If the first one is no
    // mark, pos does not move and the result is 0.
    if (unicode::combining_class(next.code_point) == 0) break;
    units += next.code_point > 0xFFFF ? 2 : 1;
    pos += next.length;
  }
  return units;
}

}  // namespace hoana::composing::derived
