/*
 * Loads a whole file into memory and formats reader errors as one line of text. Failures come back
 * as values in std::expected.
 */
#include "tools/dictbuild/source_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace hoana::dictbuild {

std::string_view to_string(SourceErrorKind kind) {
  switch (kind) {
    case SourceErrorKind::Open:
      return "cannot read file";
    case SourceErrorKind::InvalidUtf8:
      return "invalid UTF-8";
    case SourceErrorKind::UnterminatedQuote:
      return "quoted field not closed";
    case SourceErrorKind::StrayQuote:
      return "stray quote";
    case SourceErrorKind::FieldCount:
      return "wrong number of fields";
    case SourceErrorKind::MissingColumn:
      return "missing column";
    case SourceErrorKind::BadNumber:
      return "bad number";
    case SourceErrorKind::LineCountMismatch:
      return "line counts differ";
  }
  return "unknown error";
}

std::string SourceError::describe() const {
  std::string out = file;
  if (line != 0) {
    out += ':';
    out += std::to_string(line);
  }
  out += ": ";
  out += to_string(kind);
  if (!detail.empty()) {
    out += ": ";
    out += detail;
  }
  return out;
}

std::expected<std::string, SourceError> read_text_file(const std::filesystem::path& path) {
  auto fail = [&](int err) {
    return std::unexpected(
        SourceError{SourceErrorKind::Open, path.string(), 0, std::strerror(err)});
  };
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return fail(errno);
  std::string text;
  std::error_code size_error;
  // The size only saves reallocations; if it cannot be had, the loop below still reads everything.
  if (auto size = std::filesystem::file_size(path, size_error); !size_error) text.reserve(size);
  char buffer[1 << 16];
  for (;;) {
    // Cleared so that a value left by an earlier call is not reported as the cause of a read
    // error.
    errno = 0;
    std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
    text.append(buffer, n);
    // A short read means either end of file or an error; ferror below tells them apart.
    if (n < sizeof buffer) break;
  }
  if (std::ferror(f.get())) return fail(errno != 0 ? errno : EIO);
  return text;
}

}  // namespace hoana::dictbuild
