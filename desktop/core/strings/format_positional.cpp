/*
 * Expands a UI text in one pass from left to right, copying plain characters and writing arguments
 * straight to the output. Inserted text is not scanned again, so braces inside an argument stay as
 * they are. Malformed placeholders do not fail; they remain visible in the result.
 */
#include "desktop/core/strings/format_positional.h"

#include <charconv>

namespace hoana::desktop_core::strings {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void FormatArgument::append_to(std::string& out) const {
  if (const auto* text = std::get_if<std::string_view>(&value_)) {
    out += *text;
    return;
  }
  // The longest values, the lowest signed and the highest unsigned 64-bit number, take 20
  // characters, and to_chars adds no terminator.
  char digits[24];
  const auto write = [&](auto number) {
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
  };
  if (const auto* number = std::get_if<std::int64_t>(&value_)) {
    write(*number);
  } else {
    write(std::get<std::uint64_t>(value_));
  }
}

std::string format_positional(std::string_view format, std::span<const FormatArgument> arguments) {
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    const bool doubled = i + 1 < format.size() && format[i + 1] == c;
    // Tested before placeholders, so "{{0}}" becomes the text "{0}".
    if ((c == '{' || c == '}') && doubled) {
      out += c;
      i += 2;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < format.size() && is_digit(format[end])) ++end;
    if (end == i + 1 || end == format.size() || format[end] != '}') {
      // Not a placeholder: the brace is text, and what follows is read as usual.
      out += '{';
      ++i;
      continue;
    }
    std::uint64_t index = 0;
    const auto [stop, error] = std::from_chars(format.data() + i + 1, format.data() + end, index);
    if (error == std::errc() && index < arguments.size()) {
      arguments[index].append_to(out);
    } else {
      // With two arguments "{7}" is copied whole, braces included.
      out.append(format.substr(i, end + 1 - i));
    }
    i = end + 1;
  }
  return out;
}

}  // namespace hoana::desktop_core::strings
