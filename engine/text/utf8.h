// Strict UTF-8: decoding one code point, sequence lengths and validity, for every reader of
// text, whether typed, mapped from a dictionary file or read from a source file. Strict means
// no overlong forms, no surrogates and nothing above U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hoana::text::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// One code point read from UTF-8: its value and how many bytes it took.
struct Decoded {
  char32_t code_point;
  std::size_t length;
};

inline bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// pos is the end of text or the first byte of a sequence, never inside one.
inline bool is_boundary(std::string_view text, std::size_t pos) {
  return pos == text.size() || (pos < text.size() && !is_continuation(text[pos]));
}

// The code point starting at byte `pos` (pos < text.size()); an ill-formed sequence reads as
// U+FFFD of length 1.
inline Decoded decode_at(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return {lead, 1};
  std::size_t need;
  char32_t cp;
  char32_t min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  if (text.size() - pos <= need) return {kReplacement, 1};
  for (std::size_t i = 1; i <= need; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return {kReplacement, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {kReplacement, 1};
  return {cp, need + 1};
}

// Length of the well-formed sequence starting at bytes[pos] (pos < size), or 0 when the bytes
// there are not one.
inline std::size_t sequence_length(std::string_view bytes, std::size_t pos) {
  const Decoded d = decode_at(bytes, pos);
  // Only an ill-formed sequence reads as a one-byte U+FFFD.
  return d.code_point == kReplacement && d.length == 1 ? 0 : d.length;
}

// The start of the sequence that ends just before `end` (0 < end <= text.size()), stepping back
// over at most three continuation bytes and never before `begin`.
inline std::size_t sequence_start(std::string_view text, std::size_t end, std::size_t begin = 0) {
  std::size_t start = end - 1;
  for (int i = 0; i < 3 && start > begin && is_continuation(text[start]); ++i) --start;
  return start;
}

bool is_valid(std::string_view bytes);

// The text with every invalid sequence replaced by U+FFFD, for messages.
std::string lossy(std::string_view bytes);

}  // namespace hoana::text::utf8
