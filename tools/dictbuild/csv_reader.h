// Strict CSV reader over a text held in memory: quoted fields with "" escapes, an optional
// UTF-8 byte-order mark, LF or CRLF line ends. The first row is the header; every later row
// must have as many fields. Blank lines are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dictbuild/source_error.h"

namespace hoana::dictbuild {

class CsvReader {
 public:
  // Checks the text is UTF-8 and reads the header. `text` must outlive the reader; `file`
  // names the text in errors.
  static std::expected<CsvReader, SourceError> open(std::string_view text, std::string file);

  // Index of the header column with this name.
  std::expected<std::size_t, SourceError> column(std::string_view name) const;

  // Reads the next row; false at the end of the text. The fields stay valid until the next call.
  std::expected<bool, SourceError> next();

  std::string_view field(std::size_t index) const { return fields_[index]; }
  // The field as an unsigned 32-bit decimal number (a row id); BadNumber otherwise.
  std::expected<std::uint32_t, SourceError> number(std::size_t index) const;
  std::size_t field_count() const { return fields_.size(); }
  // The line on which the current row starts (1-based).
  std::size_t line() const { return row_line_; }

  // An error placed at the current row.
  SourceError error(SourceErrorKind kind, std::string detail) const;

 private:
  CsvReader(std::string_view text, std::string file);
  // One row's fields into spans_ and fields_; false at the end of the text.
  std::expected<bool, SourceError> read_row();
  // The steps of read_row. A field starts at pos_ and ends before a comma or the row's end.
  void skip_blank_lines();
  // pos_ is at LF, CRLF, a CR that ends the text, or the end of the text.
  bool at_row_end() const;
  // As at_row_end, and steps over the line end.
  bool take_row_end();
  std::expected<void, SourceError> read_quoted_field();
  std::expected<void, SourceError> read_plain_field();

  struct Span {
    std::size_t begin;
    std::size_t size;
    bool in_scratch;
  };

  std::string_view text_;
  std::string file_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;  // line of text_[pos_]
  std::size_t row_line_ = 0;
  std::vector<std::string> header_;
  std::vector<Span> spans_;
  std::vector<std::string_view> fields_;
  std::string scratch_;  // quoted fields with "" escapes, unescaped
};

}  // namespace hoana::dictbuild
