// What the dictionary readers share: the row being read, the checks every reading passes, and
// the notes they leave in the load log.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/dictbuild/csv_reader.h"
#include "tools/dictbuild/reading_text.h"
#include "tools/dictbuild/source_entry.h"

namespace hoana::dictbuild {

// Opens a CSV text, finds the named columns and calls row(csv, columns) for every data row,
// counting the rows in the log. The first error, the reader's or row's, ends the walk.
template <std::size_t N, typename Row>
std::expected<void, SourceError> read_rows(const NamedText& text,
                                           const std::array<std::string_view, N>& names,
                                           SourceFile file, LoadLog& log, Row&& row) {
  auto csv = CsvReader::open(text.text, text.name);
  if (!csv) return std::unexpected(std::move(csv.error()));
  std::array<std::size_t, N> columns{};
  for (std::size_t i = 0; i < N; ++i) {
    auto c = csv->column(names[i]);
    if (!c) return std::unexpected(std::move(c.error()));
    columns[i] = *c;
  }
  for (;;) {
    auto more = csv->next();
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) return {};
    ++log.rows_read[static_cast<std::size_t>(file)];
    if (auto r = row(*csv, columns); !r) return r;
  }
}

class EntrySink {
 public:
  EntrySink(std::vector<SourceEntry>& entries, LoadLog& log, SourceFile file, SourceCode source)
      : entries_(entries), log_(log), file_(file), source_(source) {}

  // Starts the reader's current row, whose id is in column id_column.
  std::expected<void, SourceError> start_row(const CsvReader& csv, std::size_t id_column);
  std::uint32_t row_id() const { return row_id_; }
  void note(OddKind kind, std::string_view text);
  // Notes every kind the split met, against the field it split.
  void note(const reading_text::Split& split, std::string_view field);

  // The reading, composed, when it is a romanised reading; otherwise notes why not.
  std::optional<std::string> accept(std::string_view reading);

  void add(std::string_view hanji, std::string reading, std::uint16_t subcollections,
           EntryType type);

 private:
  std::vector<SourceEntry>& entries_;
  LoadLog& log_;
  SourceFile file_;
  SourceCode source_;
  std::size_t line_ = 0;
  std::uint32_t row_id_ = 0;
};

}  // namespace hoana::dictbuild
