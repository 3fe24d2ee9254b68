/*
 * Steps through UTF-8 text one sequence at a time. The check accepts or refuses a whole text, and
 * the decoder relies on that result and moves the caller's position along.
 */
#include "tools/dictbuild/utf8_text.h"

#include <algorithm>

#include "engine/text/utf8.h"

namespace hoana::dictbuild::utf8_text {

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
    std::size_t n = text::utf8::sequence_length(text, pos);
    if (n == 0) {
      // The line and column are worked out only on failure, so valid text is never scanned for
      // newlines.
      std::string_view before = text.substr(0, pos);
      std::size_t line = 1 + static_cast<std::size_t>(std::ranges::count(before, '\n'));
      std::size_t line_start = before.rfind('\n');
      // The column counts bytes from 1: in "ab\ncX" with X at 4 and the newline at 2, it is 2.
      std::size_t column = line_start == std::string_view::npos ? pos + 1 : pos - line_start;
      return std::unexpected(SourceError{SourceErrorKind::InvalidUtf8, file, line,
                                         "byte " + std::to_string(column) + " of the line"});
    }
    pos += n;
  }
  return {};
}

char32_t decode(std::string_view text, std::size_t& pos) {
  const auto decoded = text::utf8::decode_at(text, pos);
  pos += decoded.length;
  return decoded.code_point;
}

}  // namespace hoana::dictbuild::utf8_text
