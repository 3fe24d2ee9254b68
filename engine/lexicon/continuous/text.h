// Small tests on key and reading texts shared by the continuous lookups.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"

namespace hoana::lexicon::continuous::text {

inline bool has_ascii_digit(std::string_view s) {
  for (const char c : s) {
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

inline bool has_tps_tone_mark(std::string_view s) {
  for (auto item : phonetics::unicode::code_points(s)) {
    if (phonetics::tps::is_tps_tone_mark(item.code_point)) return true;
  }
  return false;
}

// pos is the end of s or the first byte of a UTF-8 sequence in s.
inline bool is_char_boundary(std::string_view s, std::size_t pos) {
  return pos == s.size() || (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80);
}

}  // namespace hoana::lexicon::continuous::text
