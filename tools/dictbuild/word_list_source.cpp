/*
 * Turns the rows of two word lists into source entries through one shared reader, steered by a
 * layout that names the column, the source and the way headwords are split. Each row is first
 * registered with the sink, then its readings are split, then its headwords. Readings pass through
 * the sink's acceptance before being added, and oddities are noted along the way. The public
 * functions differ only in the layout they pass.
 */
#include "tools/dictbuild/word_list_source.h"

#include <array>
#include <string_view>
#include <utility>

#include "tools/dictbuild/entry_sink.h"
#include "tools/dictbuild/reading_text.h"

namespace hoana::dictbuild {

namespace {

constexpr std::string_view kUnknownGlyph = "\xEF\xBC\x9F";  // ？

// Decides what a separator in the Han column means: a slash that may pair words with readings, or
// alternatives of which some may contain an unprintable character.
enum class Headwords { PairedBySlash, AlternativesWithGaps };

struct Layout {
  SourceFile file;
  SourceCode source;
  EntryType type;
  std::string_view hanji_column;
  Headwords headwords;
};

// iTaigi writes "甲/乙" with "a/b" for two words; only pair when every part is a Han word,
// since "/" also abbreviates alternatives ("sir/su-lài-tah").
bool pair_by_slash(const reading_text::Split& hanji, const reading_text::Split& readings) {
  // Pairing goes by position, so both sides need the same number of parts, and at least two.
  if (hanji.parts.size() < 2 || hanji.parts.size() != readings.parts.size()) return false;
  for (std::string_view h : hanji.parts) {
    if (!reading_text::has_ideograph(h)) return false;
  }
  return true;
}

std::expected<void, SourceError> read_word_list(const NamedText& text, const Layout& layout,
                                                std::vector<SourceEntry>& out, LoadLog& log) {
  EntrySink sink(out, log, layout.file, layout.source);
  // c holds the column positions in the order of the names given to read_rows below: the id, the
  // Han text, the reading.
  auto row = [&](const CsvReader& csv,
                 const std::array<std::size_t, 3>& c) -> std::expected<void, SourceError> {
    if (auto started = sink.start_row(csv, c[0]); !started) return started;
    std::string_view hanji_field = csv.field(c[1]);
    std::string_view reading_field = csv.field(c[2]);

    auto readings = reading_text::split_readings(reading_field, false);
    sink.note(readings, reading_field);
    // A row without a reading is noted and skipped; it does not stop the load.
    if (readings.parts.empty()) {
      sink.note(OddKind::NoReading, hanji_field);
      return {};
    }

    reading_text::Split hanji;
    if (layout.headwords == Headwords::PairedBySlash) {
      hanji = reading_text::split_readings(hanji_field, false);
      if (pair_by_slash(hanji, readings)) {
        sink.note(OddKind::PairedHeadwords, hanji_field);
        for (std::size_t i = 0; i < readings.parts.size(); ++i) {
          // A refused reading drops only its own pair, and the later pairs keep their positions.
          if (auto reading = sink.accept(readings.parts[i])) {
            sink.add(hanji.parts[i], std::move(*reading), 0, layout.type);
          }
        }
        return {};
      }
      // Without pairing the whole trimmed cell is one headword, slash included: "甲/乙" with the
      // single reading "a" stays "甲/乙".
      hanji.parts.assign(1, reading_text::trim(hanji_field));
    } else {
      auto all = reading_text::split_headwords(hanji_field);
      sink.note(all, hanji_field);
      for (std::string_view h : all.parts) {
        if (h.find(kUnknownGlyph) == std::string_view::npos) {
          hanji.parts.push_back(h);
        } else {
          sink.note(OddKind::UnknownGlyph, h);
        }
      }
      // One empty headword makes the loop below run once per reading; with no headword at all the
      // readings would be lost.
      if (hanji.parts.empty()) hanji.parts.emplace_back();
    }
    for (std::string_view part : readings.parts) {
      auto reading = sink.accept(part);
      if (!reading) continue;
      // Every headword gets every accepted reading, so two headwords and three readings give up to
      // six entries. The reading is copied here because the next headword needs it again.
      for (std::string_view h : hanji.parts) sink.add(h, *reading, 0, layout.type);
    }
    return {};
  };
  return read_rows<3>(text, {"DictWordID", layout.hanji_column, "KipUnicode"}, layout.file, log,
                      row);
}

}  // namespace

std::expected<void, SourceError> read_itaigi(const NamedText& text, std::vector<SourceEntry>& out,
                                             LoadLog& log) {
  return read_word_list(text,
                        {SourceFile::Itaigi, SourceCode::ihoana, EntryType::Word, "HanLoTaibunKip",
                         Headwords::PairedBySlash},
                        out, log);
}

std::expected<void, SourceError> read_plants(const NamedText& text, std::vector<SourceEntry>& out,
                                             LoadLog& log) {
  return read_word_list(text,
                        {SourceFile::Plants, SourceCode::sitbut, EntryType::PlantName,
                         "HanLoTaibunPoj", Headwords::AlternativesWithGaps},
                        out, log);
}

}  // namespace hoana::dictbuild
