/*
 * Turns the three MOE tables into source records appended to one shared output vector. A single
 * reader takes the tables in a fixed order: the entries table fills two indexes, by entry number
 * and by headword, and the later tables look into them, one to find the entry a reading belongs
 * to, the other to drop place readings already given. Each table has a row callback that starts
 * the row on its sink, splits the fields, notes what is odd and adds a record for each accepted
 * pairing of headword and reading. A number that does not parse ends the load with its error,
 * while odd text is noted and reading goes on.
 */
#include "tools/dictbuild/moe_source.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "tools/dictbuild/entry_sink.h"
#include "tools/dictbuild/reading_text.h"

namespace hoana::dictbuild {

namespace {

namespace sub = subcollection;

// With known false, the type and subcollections are still usable defaults, so a caller can note
// the code and keep the row.
struct TypeInfo {
  EntryType type;
  std::uint16_t subcollections;
  bool known;
};

// The 屬性 codes of entries.csv.
TypeInfo classify(std::uint32_t code) {
  switch (code) {
    case 1:
      return {EntryType::Word, sub::kMain, true};
    case 2:
      return {EntryType::BoundCharacter, sub::kMain, true};
    case 3:
      return {EntryType::Synonym, sub::kMain, true};
    case 5:
      return {EntryType::SharedWithMandarin, sub::kMain, true};
    case 11:
      return {EntryType::SolarTerm, sub::kMain, true};
    case 12:
      return {EntryType::Loanword, sub::kMain, true};
    case 22:
      return {EntryType::Surname, sub::kNameAppendix, true};
    case 25:
      return {EntryType::Proverb, sub::kMain, true};
    default:
      break;
  }
  // Mountains, sights, railway stations, districts, metro stations, harbours, rivers, temples,
  // old place names.
  if (code >= 13 && code <= 21) return {EntryType::PlaceName, sub::kNameAppendix, true};
  // An unlisted code such as 4 or 23 is treated as a plain word of the main collection.
  return {EntryType::Word, sub::kMain, false};
}

// What the later tables need of an entry. It owns copies of its strings, since the views that the
// splitting returns point into a row's field. The readings are case-folded, so text compared with
// them must be folded first.
struct KnownEntry {
  std::vector<std::string> headwords;
  std::vector<std::string> folded_readings;
  EntryType type = EntryType::Word;
};

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::ranges::find(list, value) != list.end();
}

// entries() has to run before the other two methods, which only read the indexes it fills. The
// output and the log are held by reference and must outlive the reader.
class MoeReader {
 public:
  MoeReader(std::vector<SourceEntry>& out, LoadLog& log) : out_(out), log_(log) {}

  std::expected<void, SourceError> entries(const NamedText& text);
  std::expected<void, SourceError> alternative_readings(const NamedText& text);
  std::expected<void, SourceError> accent_readings(const NamedText& text);

 private:
  std::vector<SourceEntry>& out_;
  LoadLog& log_;
  std::unordered_map<std::uint32_t, KnownEntry> by_id_;
  // Pools the folded readings of all entries that share a headword, each reading once, because the
  // accent table names a character and not an entry number.
  std::unordered_map<std::string, std::vector<std::string>> readings_by_headword_;
};

std::expected<void, SourceError> MoeReader::entries(const NamedText& text) {
  EntrySink sink(out_, log_, SourceFile::MoeEntries, SourceCode::kautian);
  auto row = [&](const CsvReader& csv,
                 const std::array<std::size_t, 4>& c) -> std::expected<void, SourceError> {
    if (auto started = sink.start_row(csv, c[0]); !started) return started;
    auto code = csv.number(c[1]);
    if (!code) return std::unexpected(std::move(code.error()));

    TypeInfo info = classify(*code);
    if (!info.known) sink.note(OddKind::UnknownType, csv.field(c[1]));
    auto headwords = reading_text::split_headwords(csv.field(c[2]));
    sink.note(headwords, csv.field(c[2]));
    // One empty headword keeps the loops below running once, so a row without Han text still
    // passes its readings to the sink.
    if (headwords.parts.empty()) headwords.parts.emplace_back();

    // Should an entry number occur twice, the later row adds its headwords and readings to the
    // same entry and its type replaces the earlier one.
    KnownEntry& known = by_id_[sink.row_id()];
    known.type = info.type;
    for (std::string_view h : headwords.parts) known.headwords.emplace_back(h);

    auto readings = reading_text::split_readings(csv.field(c[3]), true);
    sink.note(readings, csv.field(c[3]));
    if (readings.parts.empty()) sink.note(OddKind::NoReading, csv.field(c[2]));
    // Every reading is paired with every headword: "甲、乙" with two accepted readings makes four
    // calls of add. The reading is therefore passed on without being moved from.
    for (std::string_view part : readings.parts) {
      auto reading = sink.accept(part);
      if (!reading) continue;
      std::string folded = reading_text::fold_case(*reading);
      for (std::string_view h : headwords.parts) {
        auto& list = readings_by_headword_[std::string(h)];
        if (!contains(list, folded)) list.push_back(folded);
        sink.add(h, *reading, info.subcollections, info.type);
      }
      // Moved only here, after the last headword has been compared with it and has stored its
      // copy.
      known.folded_readings.push_back(std::move(folded));
    }
    return {};
  };
  return read_rows<4>(text, {"主編碼", "屬性", "詞目", "音讀"}, SourceFile::MoeEntries, log_, row);
}

std::expected<void, SourceError> MoeReader::alternative_readings(const NamedText& text) {
  EntrySink sink(out_, log_, SourceFile::MoeAlternativeReadings, SourceCode::kautian);
  auto row = [&](const CsvReader& csv,
                 const std::array<std::size_t, 3>& c) -> std::expected<void, SourceError> {
    if (auto started = sink.start_row(csv, c[0]); !started) return started;
    // The row's own number, 序號, is not the link to the entry; 主編碼 is, the number by which
    // entries() filed it.
    auto entry_id = csv.number(c[1]);
    if (!entry_id) return std::unexpected(std::move(entry_id.error()));

    auto found = by_id_.find(*entry_id);
    if (found == by_id_.end()) {
      // A reading whose entry is unknown has no headword to go with, so the row is noted and
      // skipped without failing the load.
      sink.note(OddKind::UnknownEntry, csv.field(c[1]));
      return {};
    }
    const KnownEntry& entry = found->second;
    auto readings = reading_text::split_readings(csv.field(c[2]), true);
    sink.note(readings, csv.field(c[2]));
    if (readings.parts.empty()) sink.note(OddKind::NoReading, csv.field(c[2]));
    for (std::string_view part : readings.parts) {
      auto reading = sink.accept(part);
      if (!reading) continue;
      // The main record already offers this reading.
      if (contains(entry.folded_readings, reading_text::fold_case(*reading))) {
        sink.note(OddKind::SameAsEntryReading, part);
        continue;
      }
      // The reading goes to each headword of the entry and keeps the entry's type; the kAltReading
      // bit is what sets the record's collection apart.
      for (const std::string& h : entry.headwords) {
        sink.add(h, *reading, sub::kAltReading, entry.type);
      }
    }
    return {};
  };
  return read_rows<3>(text, {"序號", "主編碼", "又音"}, SourceFile::MoeAlternativeReadings, log_,
                      row);
}

std::expected<void, SourceError> MoeReader::accent_readings(const NamedText& text) {
  EntrySink sink(out_, log_, SourceFile::MoeAccentReadings, SourceCode::kautian);
  // A named empty list lets the conditional below yield a reference in both cases, without copying
  // the readings found.
  static const std::vector<std::string> kNone;
  auto row = [&](const CsvReader& csv,
                 const std::array<std::size_t, 12>& c) -> std::expected<void, SourceError> {
    if (auto started = sink.start_row(csv, c[0]); !started) return started;

    // "母(聖～)": the character, then the word it is read in.
    std::string_view word = csv.field(c[1]);
    // The cut falls at whichever bracket comes first, half or full width. With neither, both finds
    // give npos and substr keeps the whole cell.
    word = reading_text::trim(word.substr(0, std::min(word.find('('), word.find("（"))));
    auto known = readings_by_headword_.find(std::string(word));
    // For a character that entries.csv lacks the list is empty, so each of its accepted place
    // readings counts as differing.
    const std::vector<std::string>& entry_readings =
        known == readings_by_headword_.end() ? kNone : known->second;

    // Distinct place readings that entries.csv lacks, with the places that use them.
    std::vector<std::pair<std::string, std::uint16_t>> differing;
    // The index picks both the column and the bit: place 2 is 臺北, read from c[2 + 2] and marked
    // kAccentLukang << 2. Reordering the column names without the bits would file readings under
    // the wrong place.
    for (std::size_t place = 0; place < 10; ++place) {
      std::string_view cell = csv.field(c[2 + place]);
      // Alternatives in these cells are separated by ";", so a "/" does not split them.
      auto readings = reading_text::split_readings(cell, true, ';');
      sink.note(readings, cell);
      for (std::string_view part : readings.parts) {
        if (part == "x") continue;  // the place has no reading for it
        auto reading = sink.accept(part);
        if (!reading || contains(entry_readings, reading_text::fold_case(*reading))) continue;
        auto bit = static_cast<std::uint16_t>(sub::kAccentLukang << place);
        // This comparison is exact, unlike the one with the entry's readings, so two spellings
        // that differ in capitals stay two records.
        auto same =
            std::ranges::find_if(differing, [&](const auto& d) { return d.first == *reading; });
        if (same == differing.end()) {
          differing.emplace_back(std::move(*reading), bit);
        } else {
          // A reading shared by 三峽 (place 1) and 高雄 (place 5) becomes one record with the bits
          // kAccentLukang << 1 and << 5.
          same->second |= bit;
        }
      }
    }
    // Added only after all ten places are read, when each reading's bits are complete.
    for (auto& [reading, bits] : differing) {
      sink.add(word, std::move(reading), bits, EntryType::AccentReading);
    }
    return {};
  };
  // The places in the order of their subcollection bits, kAccentLukang upwards.
  return read_rows<12>(text,
                       {"序號", "字目", "鹿港", "三峽", "臺北", "宜蘭", "臺南", "高雄", "金門",
                        "馬公", "新竹", "臺中"},
                       SourceFile::MoeAccentReadings, log_, row);
}

}  // namespace

// The order of the calls matters, as the last two tables are judged against the first. The first
// error stops the load, and out may by then hold records from earlier rows.
std::expected<void, SourceError> read_moe(const NamedText& entries,
                                          const NamedText& alternative_readings,
                                          const NamedText& accent_readings,
                                          std::vector<SourceEntry>& out, LoadLog& log) {
  MoeReader reader(out, log);
  if (auto r = reader.entries(entries); !r) return r;
  if (auto r = reader.alternative_readings(alternative_readings); !r) return r;
  return reader.accent_readings(accent_readings);
}

}  // namespace hoana::dictbuild
