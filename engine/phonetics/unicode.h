// The Unicode services the phonetics need: UTF-8 iteration by code point, canonical
// decomposition and composition, a few character properties and full case mappings.
// Everything takes and returns UTF-8; ill-formed bytes read as U+FFFD, one byte each, so no
// input can make these functions fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text/utf8.h"

namespace hoana::phonetics::unicode {

// The strict decoder of engine/text, under the names the phonetics use.
using text::utf8::decode_at;
using text::utf8::Decoded;
using text::utf8::kReplacement;

// Iterates the code points of a UTF-8 text with their byte offsets:
//   for (auto [cp, offset, length] : unicode::code_points(text)) ...
class CodePoints {
 public:
  struct Item {
    char32_t code_point;
    std::size_t offset;
    std::size_t length;
  };
  class Iterator {
   public:
    Iterator(std::string_view text, std::size_t pos) : text_(text), pos_(pos) { read(); }
    Item operator*() const { return {current_.code_point, pos_, current_.length}; }
    Iterator& operator++() {
      pos_ += current_.length;
      read();
      return *this;
    }
    bool operator==(const Iterator& other) const { return pos_ == other.pos_; }

   private:
    void read() { current_ = pos_ < text_.size() ? decode_at(text_, pos_) : Decoded{0, 0}; }
    std::string_view text_;
    std::size_t pos_;
    Decoded current_{0, 0};
  };

  explicit CodePoints(std::string_view text) : text_(text) {}
  Iterator begin() const { return {text_, 0}; }
  Iterator end() const { return {text_, text_.size()}; }

 private:
  std::string_view text_;
};

inline CodePoints code_points(std::string_view text) { return CodePoints(text); }
// A temporary string would die before a range-for over its code points begins.
CodePoints code_points(std::string&& text) = delete;

void append_utf8(std::string& out, char32_t code_point);
std::string to_utf8(std::u32string_view code_points);
std::u32string to_code_points(std::string_view text);
std::size_t code_point_count(std::string_view text);

// The first code point of the text and its length in bytes; {0, 0} for the empty text.
Decoded first_code_point(std::string_view text);
// The last code point of the text and its length in bytes; {0, 0} for the empty text.
Decoded last_code_point(std::string_view text);

inline bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}
inline bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// Canonical decomposition (NFD) and canonical composition (NFC).
std::string nfd(std::string_view text);
std::string nfc(std::string_view text);
namespace detail {
// ICU's own results, which nfd and nfc must match.
std::string nfd_by_icu(std::string_view text);
std::string nfc_by_icu(std::string_view text);
}  // namespace detail

std::uint8_t combining_class(char32_t c);
bool is_alphabetic(char32_t c);
bool is_uppercase(char32_t c);
bool is_white_space(char32_t c);
// Whether any character of the text is White_Space.
bool has_white_space(std::string_view text);

// Full default (root-locale) case mappings; one character may map to several.
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);
std::string to_upper(char32_t c);

}  // namespace hoana::phonetics::unicode
