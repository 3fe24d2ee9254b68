/*
 * Reads CSV in one forward pass with a cursor and a line counter. Opening validates the text and
 * reads the header with the same row reader that later rows use; after that each call to next()
 * replaces the current fields and compares their number with the header. A row is first noted as
 * spans, either in the input or in a scratch buffer for unescaped text, and becomes views once it
 * is complete. Problems come back as errors carrying the file name and a line.
 */
#include "tools/dictbuild/csv_reader.h"

#include <charconv>
#include <utility>

#include "tools/dictbuild/utf8_text.h"

namespace hoana::dictbuild {

CsvReader::CsvReader(std::string_view text, std::string file)
    : text_(text), file_(std::move(file)) {}

std::expected<CsvReader, SourceError> CsvReader::open(std::string_view text, std::string file) {
  if (auto checked = utf8_text::check(text, file); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  CsvReader reader(utf8_text::strip_bom(text), std::move(file));
  auto got = reader.read_row();
  if (!got) return std::unexpected(std::move(got.error()));
  if (*got) {
    // The names are copied into strings because the next row clears the fields and the scratch
    // buffer.
    reader.header_.assign(reader.fields_.begin(), reader.fields_.end());
  }
  return reader;
}

std::expected<std::size_t, SourceError> CsvReader::column(std::string_view name) const {
  // If two columns share a name, the first one wins.
  for (std::size_t i = 0; i < header_.size(); ++i) {
    if (header_[i] == name) return i;
  }
  return std::unexpected(SourceError{SourceErrorKind::MissingColumn, file_,
                                     std::size_t{header_.empty() ? 0u : 1u}, std::string(name)});
}

std::expected<bool, SourceError> CsvReader::next() {
  auto got = read_row();
  // Errors and the end of the text pass straight through, since there is no complete row to
  // measure.
  if (!got || !*got) return got;
  if (fields_.size() != header_.size()) {
    return std::unexpected(error(SourceErrorKind::FieldCount, std::to_string(fields_.size()) +
                                                                  " fields, the header has " +
                                                                  std::to_string(header_.size())));
  }
  return true;
}

// The index is not checked, so it must be below field_count().
std::expected<std::uint32_t, SourceError> CsvReader::number(std::size_t index) const {
  std::string_view text = fields_[index];
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole field has to be digits: "12a" stops early, "-1" and " 1" do not start with a digit,
  // and "4294967296" is out of range. Leading zeros are accepted.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    std::string column = index < header_.size() ? header_[index] : std::to_string(index + 1);
    return std::unexpected(
        error(SourceErrorKind::BadNumber, column + " \"" + std::string(text) + "\""));
  }
  return value;
}

SourceError CsvReader::error(SourceErrorKind kind, std::string detail) const {
  return SourceError{kind, file_, row_line_, std::move(detail)};
}

void CsvReader::skip_blank_lines() {
  // substr shortens itself at the end of the text, so looking two characters ahead is fine on the
  // last one. A line holding only spaces is not blank.
  while (pos_ < text_.size() && (text_[pos_] == '\n' || text_.substr(pos_, 2) == "\r\n")) {
    pos_ += text_[pos_] == '\n' ? 1 : 2;
    ++line_;
  }
}

bool CsvReader::at_row_end() const {
  const std::size_t size = text_.size();
  return pos_ >= size || text_[pos_] == '\n' ||
         (text_[pos_] == '\r' && (pos_ + 1 == size || text_[pos_ + 1] == '\n'));
}

bool CsvReader::take_row_end() {
  if (!at_row_end()) return false;
  if (pos_ < text_.size()) {
    // One step for LF or for a CR that ends the text, two for CRLF. At the end of the text nothing
    // moves, yet the row still counts as ended.
    pos_ += text_[pos_] == '\n' || pos_ + 1 == text_.size() ? 1 : 2;
    ++line_;
  }
  return true;
}

std::expected<void, SourceError> CsvReader::read_quoted_field() {
  const std::size_t size = text_.size();
  // A quoted field may span lines, so an unterminated one is reported where it opened.
  const std::size_t quote_line = line_;
  ++pos_;
  const std::size_t begin = pos_;
  bool escaped = false;
  for (;;) {
    const std::size_t q = text_.find('"', pos_);
    if (q == std::string_view::npos) {
      return std::unexpected(SourceError{SourceErrorKind::UnterminatedQuote, file_, quote_line,
                                         "the quote opened here"});
    }
    // Line ends inside the quotes are counted too, or later rows would report line numbers that
    // are too low.
    for (std::size_t i = pos_; i < q; ++i) line_ += text_[i] == '\n';
    if (q + 1 < size && text_[q + 1] == '"') {
      if (!escaped) {
        escaped = true;
        // Begins at the current end of scratch_, as earlier fields of the row may already be
        // there. The size is filled in at the closing quote: "a""b" appends a" and then b, giving
        // size 3.
        spans_.push_back({scratch_.size(), 0, true});
      }
      scratch_.append(text_.substr(pos_, q + 1 - pos_));  // keeps one quote
      pos_ = q + 2;
      continue;
    }
    if (escaped) {
      scratch_.append(text_.substr(pos_, q - pos_));
      spans_.back().size = scratch_.size() - spans_.back().begin;
    } else {
      // Without escapes the field is a plain slice of the input and nothing is copied.
      spans_.push_back({begin, q - begin, false});
    }
    pos_ = q + 1;
    return {};
  }
}

std::expected<void, SourceError> CsvReader::read_plain_field() {
  const std::size_t begin = pos_;
  // A CR that is not part of a line end stays in the field. Two commas in a row give an empty
  // field.
  while (!at_row_end() && text_[pos_] != ',') {
    if (text_[pos_] == '"') {
      return std::unexpected(
          SourceError{SourceErrorKind::StrayQuote, file_, line_, "quote inside an unquoted field"});
    }
    ++pos_;
  }
  spans_.push_back({begin, pos_ - begin, false});
  return {};
}

std::expected<bool, SourceError> CsvReader::read_row() {
  // Blank lines carry no row.
  skip_blank_lines();
  spans_.clear();
  fields_.clear();
  scratch_.clear();
  if (pos_ >= text_.size()) return false;
  // Saved before the fields are read, since quoted line ends move line_ on.
  row_line_ = line_;

  for (;;) {
    const bool quoted = pos_ < text_.size() && text_[pos_] == '"';
    if (auto read = quoted ? read_quoted_field() : read_plain_field(); !read) {
      return std::unexpected(std::move(read.error()));
    }
    if (pos_ < text_.size() && text_[pos_] == ',') {
      ++pos_;  // a comma that ends the text still opens one last, empty field
      continue;
    }
    if (take_row_end()) break;
    // Only a quoted field can stop short of a comma or the row's end.
    return std::unexpected(
        SourceError{SourceErrorKind::StrayQuote, file_, line_, "text after a closing quote"});
  }

  // Views are made only now because appending to scratch_ can move its buffer, which would leave
  // earlier views dangling.
  fields_.reserve(spans_.size());
  for (const Span& span : spans_) {
    fields_.push_back(span.in_scratch ? std::string_view(scratch_).substr(span.begin, span.size)
                                      : text_.substr(span.begin, span.size));
  }
  return true;
}

}  // namespace hoana::dictbuild
