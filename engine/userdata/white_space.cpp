/*
 * Strips white space one code point at a time, front first and then back, and returns a view into
 * the caller's bytes, which must outlive it.
 */
#include "engine/userdata/white_space.h"

#include "engine/phonetics/unicode.h"

namespace hoana::userdata::text {

namespace unicode = phonetics::unicode;

std::string_view trim_white_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const unicode::Decoded first = unicode::decode_at(text, start);
    if (!unicode::is_white_space(first.code_point)) break;
    start += first.length;
  }
  text.remove_prefix(start);
  // Text of white space alone is already empty here, so last_code_point never gets an empty view.
  while (!text.empty()) {
    const unicode::Decoded last = unicode::last_code_point(text);
    if (!unicode::is_white_space(last.code_point)) break;
    text.remove_suffix(last.length);
  }
  return text;
}

}  // namespace hoana::userdata::text
