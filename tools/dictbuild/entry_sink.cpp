/*
 * Carries one CSV row's context into what a dictionary reader stores or logs. start_row must
 * succeed first, because note and add stamp the line and id it saved onto each odd reading and
 * entry.
 */
#include "tools/dictbuild/entry_sink.h"

#include <utility>

namespace hoana::dictbuild {

// The id is parsed before either member changes, so a failed row leaves the previous line and id
// in place.
std::expected<void, SourceError> EntrySink::start_row(const CsvReader& csv, std::size_t id_column) {
  auto id = csv.number(id_column);
  if (!id) return std::unexpected(std::move(id.error()));
  line_ = csv.line();
  row_id_ = *id;
  return {};
}

void EntrySink::note(OddKind kind, std::string_view text) { log_.note(file_, line_, kind, text); }

void EntrySink::note(const reading_text::Split& split, std::string_view field) {
  for (OddKind kind : split.odd) note(kind, field);
}

std::optional<std::string> EntrySink::accept(std::string_view reading) {
  if (!reading_text::is_romanised(reading)) {
    note(OddKind::NotRomanised, reading);
    return std::nullopt;
  }
  bool changed = false;
  std::string composed = reading_text::compose(reading, changed);
  if (changed) note(OddKind::Recomposed, reading);
  return composed;
}

// Subcollection bits survive only for the kautian source; for another source, 0x3 is stored as 0.
void EntrySink::add(std::string_view hanji, std::string reading, std::uint16_t subcollections,
                    EntryType type) {
  entries_.push_back(SourceEntry{std::string(hanji), std::move(reading), source_,
                                 source_ == SourceCode::kautian ? subcollections : std::uint16_t{0},
                                 type, file_, row_id_, static_cast<std::uint32_t>(line_)});
}

}  // namespace hoana::dictbuild
