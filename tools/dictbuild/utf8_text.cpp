#include "tools/dictbuild/utf8_text.h"

#include <algorithm>

namespace hoana::dictbuild::utf8_text {

namespace {

// Length of the well-formed sequence at text[pos], or 0.
std::size_t sequence_length(std::string_view text, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(pos);
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (pos + n > text.size()) return 0;
  if (byte(pos + 1) < lo || byte(pos + 1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

std::string_view strip_bom(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

std::expected<void, SourceError> check(std::string_view text, const std::string& file) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Plain ASCII runs are the bulk of every source file.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    std::size_t n = sequence_length(text, pos);
    if (n == 0) {
      std::string_view before = text.substr(0, pos);
      std::size_t line = 1 + static_cast<std::size_t>(std::ranges::count(before, '\n'));
      std::size_t line_start = before.rfind('\n');
      std::size_t column = line_start == std::string_view::npos ? pos + 1 : pos - line_start;
      return std::unexpected(SourceError{SourceErrorKind::InvalidUtf8, file, line,
                                         "byte " + std::to_string(column) + " of the line"});
    }
    pos += n;
  }
  return {};
}

char32_t decode(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  std::size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
  if (pos + n > text.size()) {
    pos = text.size();
    return U'\uFFFD';
  }
  char32_t cp = b0 & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (byte(pos + i) & 0x3F);
  pos += n;
  return cp;
}

}  // namespace hoana::dictbuild::utf8_text
