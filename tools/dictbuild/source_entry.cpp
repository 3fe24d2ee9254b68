/*
 * Turns the enumerators and subcollection bits of the source model into fixed text, and appends
 * rows to the load log. Each conversion returns a view of a string literal, so the result outlives
 * the call and needs no owner. The SourceFile overload is more than a label: load_sources joins
 * its text to the data directory to find the file to open. A value without a name comes out as "?"
 * and raises no error.
 */
#include "tools/dictbuild/source_entry.h"

#include <algorithm>
#include <array>

namespace hoana::dictbuild {

// Matches the value whole, not bit by bit: a mask of kautian and ihoana together, 0x5, cast to
// SourceCode fits no case and gives "?".
std::string_view to_string(SourceCode source) {
  switch (source) {
    case SourceCode::kautian:
      return "kautian";
    case SourceCode::ihoana:
      return "ihoana";
    case SourceCode::sitbut:
      return "sitbut";
    case SourceCode::dev:
      return "dev";
  }
  return "?";
}

// Takes a bit's position, not its mask: kAltReading is 1u << 12, so 12 gives "alt_reading", while
// 13 and above give "?".
std::string_view subcollection::name(std::size_t bit) {
  // The order must follow the shifts of the subcollection constants. A name left out would still
  // compile and leave an empty view at the end.
  static constexpr std::array<std::string_view, kCount> kNames = {
      "main",          "accent_lukang", "accent_sansia",    "accent_taipak",
      "accent_gilan",  "accent_tainan", "accent_kaohsiung", "accent_kinmen",
      "accent_makung", "accent_sintik", "accent_taichung",  "name_appendix",
      "alt_reading"};
  return bit < kCount ? kNames[bit] : "?";
}

std::string_view to_string(EntryType type) {
  switch (type) {
    case EntryType::Word:
      return "word";
    case EntryType::BoundCharacter:
      return "bound_character";
    case EntryType::Synonym:
      return "synonym";
    case EntryType::SharedWithMandarin:
      return "shared_with_mandarin";
    case EntryType::SolarTerm:
      return "solar_term";
    case EntryType::Loanword:
      return "loanword";
    case EntryType::PlaceName:
      return "place_name";
    case EntryType::Surname:
      return "surname";
    case EntryType::Proverb:
      return "proverb";
    case EntryType::AccentReading:
      return "accent_reading";
    case EntryType::PlantName:
      return "plant_name";
    case EntryType::CorpusWord:
      return "corpus_word";
    case EntryType::CorpusPhrase:
      return "corpus_phrase";
  }
  return "?";
}

std::string_view to_string(SourceFile file) {
  switch (file) {
    case SourceFile::MoeEntries:
      return "moe-twblg/entries.csv";
    case SourceFile::MoeAlternativeReadings:
      return "moe-twblg/alternative-readings.csv";
    case SourceFile::MoeAccentReadings:
      return "moe-twblg/accent-readings.csv";
    case SourceFile::Itaigi:
      return "itaigi/itaigi.csv";
    case SourceFile::Plants:
      return "plants/plants.csv";
    case SourceFile::CorpusHanji:
      return "icorpus/hanji.txt";
    case SourceFile::CorpusTailo:
      return "icorpus/tailo.txt";
    case SourceFile::MoeExamples:
      return "moe-twblg/examples.csv";
  }
  return "?";
}

std::string_view to_string(OddKind kind) {
  switch (kind) {
    case OddKind::NoReading:
      return "no reading";
    case OddKind::NotRomanised:
      return "reading not romanised";
    case OddKind::EmptyReading:
      return "empty reading between separators";
    case OddKind::IdeographicComma:
      return "ideographic comma as separator";
    case OddKind::ParenthesisedReading:
      return "reading in parentheses";
    case OddKind::ReadingNote:
      return "note after a reading";
    case OddKind::Recomposed:
      return "decomposed text";
    case OddKind::UnknownGlyph:
      return "unknown character in headword";
    case OddKind::PairedHeadwords:
      return "several headwords paired with readings";
    case OddKind::SameAsEntryReading:
      return "alternative equal to the entry's reading";
    case OddKind::UnknownEntry:
      return "unknown entry id";
    case OddKind::UnknownType:
      return "unknown entry type";
    case OddKind::MisalignedLine:
      return "misaligned corpus line";
    case OddKind::UnalignedExample:
      return "example not aligned with its reading";
  }
  return "?";
}

// Copies the text, so the row stays valid after the raw file it was cut from is gone. rows_read is
// not touched here.
void LoadLog::note(SourceFile file, std::size_t line, OddKind kind, std::string_view text) {
  odd_rows.push_back(OddRow{file, line, kind, std::string(text)});
}

}  // namespace hoana::dictbuild
