// The neutral model the source readers produce: one entry per (headword, reading), before
// records are merged, ranked and keyed for the dictionary files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hoana::dictbuild {

// The dictionary sources these files feed, valued as their bits of a record's source mask.
enum class SourceCode : std::uint16_t {
  kautian = 0x1,  // MOE dictionary
  ihoana = 0x4,   // iTaigi
  sitbut = 0x8,   // plant names
  dev = 0x400,    // frequent corpus words found in no dictionary
};

std::string_view to_string(SourceCode source);

// Bits of a record's subcollection mask (kautian only).
namespace subcollection {
inline constexpr std::uint16_t kMain = 1u << 0;
// The ten places of accent-readings.csv, in its column order.
inline constexpr std::uint16_t kAccentLukang = 1u << 1;
inline constexpr std::uint16_t kAccentSansia = 1u << 2;
inline constexpr std::uint16_t kAccentTaipak = 1u << 3;
inline constexpr std::uint16_t kAccentGilan = 1u << 4;
inline constexpr std::uint16_t kAccentTainan = 1u << 5;
inline constexpr std::uint16_t kAccentKaohsiung = 1u << 6;
inline constexpr std::uint16_t kAccentKinmen = 1u << 7;
inline constexpr std::uint16_t kAccentMakung = 1u << 8;
inline constexpr std::uint16_t kAccentSintik = 1u << 9;
inline constexpr std::uint16_t kAccentTaichung = 1u << 10;
inline constexpr std::uint16_t kNameAppendix = 1u << 11;
inline constexpr std::uint16_t kAltReading = 1u << 12;
inline constexpr std::size_t kCount = 13;

// "main", "accent_lukang", ..., "name_appendix", "alt_reading" for bit 0 to 12.
std::string_view name(std::size_t bit);
}  // namespace subcollection

enum class EntryType : std::uint8_t {
  Word,                // MOE main entry, iTaigi word
  BoundCharacter,      // MOE: a character that occurs only inside words
  Synonym,             // MOE: synonym or antonym without an entry of its own
  SharedWithMandarin,  // MOE: a word written and used as in Mandarin
  SolarTerm,           // MOE appendix: the 24 solar terms
  Loanword,            // MOE appendix: loanwords
  PlaceName,           // MOE appendices: mountains, sights, stations, districts, rivers, ...
  Surname,             // MOE appendix: surnames
  Proverb,             // MOE: proverbs (whole sentences)
  AccentReading,       // MOE: one place's reading of a character
  PlantName,           // plant-name list
  CorpusWord,          // dev supplement
  CorpusPhrase,        // dev supplement: words the corpus often writes in a row
};

std::string_view to_string(EntryType type);

// The file a row came from.
enum class SourceFile : std::uint8_t {
  MoeEntries,
  MoeAlternativeReadings,
  MoeAccentReadings,
  Itaigi,
  Plants,
  CorpusHanji,
  CorpusTailo,
  MoeExamples,
};

inline constexpr std::size_t kSourceFileCount = 8;

// The file's path below the data directory, e.g. "moe-twblg/entries.csv".
std::string_view to_string(SourceFile file);

struct SourceEntry {
  std::string hanji;    // headword as written (may hold romanised parts); empty if it has none
  std::string reading;  // one Tâi-lô reading as the source gives it (composed, trimmed)
  SourceCode source = SourceCode::kautian;
  std::uint16_t subcollections = 0;  // subcollection bits; 0 outside kautian
  EntryType type = EntryType::Word;
  SourceFile file = SourceFile::MoeEntries;
  std::uint32_t row_id = 0;  // the row's own id in that file (主編碼, 序號, DictWordID)
  std::uint32_t line = 0;    // the line on which that row starts (1-based)
};

// Rows the readers took, changed or skipped for a reason worth a look.
enum class OddKind : std::uint8_t {
  NoReading,             // empty reading: skipped (no reading to type it by)
  NotRomanised,          // reading holds kana, Han or U+FFFD: that reading skipped
  EmptyReading,          // empty piece between separators: skipped
  IdeographicComma,      // "、" used between readings or headwords: split like "/"
  ParenthesisedReading,  // "a(b)": taken as two readings
  ReadingNote,           // a note in parentheses after a reading, e.g. "(男)": dropped
  Recomposed,            // decomposed tone marks: composed (NFC)
  UnknownGlyph,          // plant headword with "？" for a character: that headword dropped
  PairedHeadwords,       // "/" in both headword and reading: paired one to one
  SameAsEntryReading,    // alternative reading equal to the entry's own: skipped
  UnknownEntry,          // alternative reading for an entry id that does not exist: skipped
  UnknownType,           // MOE type not known here: taken as an ordinary word
  MisalignedLine,        // corpus line whose two sides differ in word count: skipped
  UnalignedExample,      // example whose syllables and Han characters differ in number: skipped
};

std::string_view to_string(OddKind kind);

struct OddRow {
  SourceFile file = SourceFile::MoeEntries;
  std::size_t line = 0;
  OddKind kind = OddKind::NoReading;
  std::string text;  // the field concerned, as read
};

// What the readers met besides the entries themselves.
struct LoadLog {
  std::vector<OddRow> odd_rows;
  std::array<std::size_t, kSourceFileCount> rows_read{};  // data rows (corpus: lines) per file

  void note(SourceFile file, std::size_t line, OddKind kind, std::string_view text);
  std::size_t rows(SourceFile file) const { return rows_read[static_cast<std::size_t>(file)]; }
};

}  // namespace hoana::dictbuild
