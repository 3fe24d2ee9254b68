// Fills "{0}", "{1}"… of a UI text with arguments, by position.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace hoana::desktop_core::strings {

// One argument: a text or an integer written in decimal. It only refers to a text it is given,
// so it lives no longer than the call it is built for.
class FormatArgument {
 public:
  FormatArgument(std::string_view text) : value_(text) {}
  FormatArgument(const char* text) : value_(std::string_view(text)) {}
  FormatArgument(const std::string& text) : value_(std::string_view(text)) {}
  template <std::signed_integral T>
  requires(!std::same_as<T, char>) FormatArgument(T number)
      : value_(static_cast<std::int64_t>(number)) {}
  template <std::unsigned_integral T>
  requires(!std::same_as<T, bool>) FormatArgument(T number)
      : value_(static_cast<std::uint64_t>(number)) {}

  void append_to(std::string& out) const;

 private:
  std::variant<std::string_view, std::int64_t, std::uint64_t> value_;
};

// "{{" and "}}" write one brace; "{N}" with N in range is replaced by argument N; a placeholder
// out of range, or too long for 64 bits, and every other brace are copied as they are.
std::string format_positional(std::string_view format, std::span<const FormatArgument> arguments);
inline std::string format_positional(std::string_view format,
                                     std::initializer_list<FormatArgument> arguments) {
  return format_positional(format, std::span(arguments.begin(), arguments.size()));
}

}  // namespace hoana::desktop_core::strings
