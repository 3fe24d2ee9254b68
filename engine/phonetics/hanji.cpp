/*
 * Decodes the text one code point at a time and stops at the first Han one; empty text gives
 * false.
 */
#include "engine/phonetics/hanji.h"

#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::hanji {

bool is_hanji(std::string_view text) {
  for (auto item : unicode::code_points(text)) {
    const char32_t c = item.code_point;
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F)) {
      return true;
    }
  }
  return false;
}

}  // namespace hoana::phonetics::hanji
