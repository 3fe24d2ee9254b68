// Errors of the source readers: what is wrong with which file, and on which line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace hoana::dictbuild {

enum class SourceErrorKind : std::uint8_t {
  Open,               // the file cannot be opened or read
  InvalidUtf8,        // a byte sequence that is not UTF-8
  UnterminatedQuote,  // a quoted CSV field runs to the end of the file
  StrayQuote,         // a quote inside an unquoted field or after a closing quote
  FieldCount,         // a row with more or fewer fields than the header
  MissingColumn,      // the header lacks a column the reader needs
  BadNumber,          // a row id that is not a decimal number
  LineCountMismatch,  // the two aligned corpus files differ in length
};

std::string_view to_string(SourceErrorKind kind);

struct SourceError {
  SourceErrorKind kind = SourceErrorKind::Open;
  std::string file;      // the path as given to the reader
  std::size_t line = 0;  // 1-based; 0 when the fault concerns the whole file
  std::string detail;

  // "file:line: kind: detail", the form compilers use, so editors can jump to it.
  std::string describe() const;
};

// A source text in memory and the name its errors give it (normally the file's path).
struct NamedText {
  std::string_view text;
  std::string name;
};

// The whole file as bytes.
std::expected<std::string, SourceError> read_text_file(const std::filesystem::path& path);

}  // namespace hoana::dictbuild
