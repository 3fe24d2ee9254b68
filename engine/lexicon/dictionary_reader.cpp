/*
 * Reads records by id from a dictionary file held as a span of bytes, without unpacking it
 * beforehand. The file has a 16-byte header, a table of 32-bit record offsets, and the records
 * themselves. open and from_bytes both go through parse, which checks the header and takes the
 * record count and build time from it. After that view locates and checks one record on each call,
 * and record copies the result into owned strings.
 */
#include "engine/lexicon/dictionary_reader.h"

#include <string_view>

#include "engine/lexicon/bytes.h"
#include "engine/text/utf8.h"

namespace hoana::lexicon::dictionary_reader {
namespace {

constexpr std::uint64_t kHeaderSize = 16;
// The fixed part of a record: source mask at 0, frequency at 2, the two text lengths at 6 and 7,
// syllable count at 8, subcollection mask at 9 and order key at 11. The hanji and then the roman
// text follow.
constexpr std::uint64_t kRecordHeadSize = 13;

std::optional<std::string> version_complaint(std::uint32_t version) {
  // Tested before the general case so that these older versions get the advice to rebuild, while
  // any other wrong number gets the short message.
  if (version >= 1 && version <= 3) {
    return "unsupported version " + std::to_string(version) +
           " (expected 4; v1/v2/v3\u2192v4 binary layouts are not compatible \u2014 rebuild "
           "dictionary.bin with the dictionary build tool, then redeploy artifacts in lockstep)";
  }
  if (version != kDictionaryVersion) {
    return "unsupported version " + std::to_string(version) + " (expected 4)";
  }
  return std::nullopt;
}

// Where the record at the 0-based `index` starts, from the offset table.
std::uint64_t offset(std::span<const std::uint8_t> file, std::uint32_t index) {
  // The index is widened before the multiplication so that it cannot overflow 32 bits. Nothing is
  // checked here: index must be below the record count, and the table must lie inside the file.
  return bytes::load_u32(file.data() + kHeaderSize + 4 * std::uint64_t{index});
}

// The record's head when the head and both texts end by the next record's start (the file's end
// for the last); null otherwise.
const std::uint8_t* whole_record(std::span<const std::uint8_t> file, std::uint32_t count,
                                 std::uint32_t index) {
  const std::uint64_t len = file.size();
  const std::uint64_t start = offset(file, index);
  const std::uint64_t end = index + 1 < count ? offset(file, index + 1) : len;
  // This has to pass before r[6] and r[7] are read, since it establishes that the head lies inside
  // the file. It also refuses a record whose offset is not below the next one's.
  if (start >= end || end > len || start + kRecordHeadSize > end) return nullptr;
  const std::uint8_t* r = file.data() + start;
  // With start 100 and text lengths 6 and 5, the record needs 100 + 13 + 6 + 5 = 124 bytes, so end
  // must be at least 124. Spare bytes before the next record are allowed.
  if (start + kRecordHeadSize + r[6] + r[7] > end) return nullptr;
  return r;
}

}  // namespace

std::expected<DictionaryReader, error::LexiconError> DictionaryReader::open(
    const std::filesystem::path& path) {
  auto file = mapped_file::MappedFile::open(path);
  if (!file) return std::unexpected(file.error());
  auto reader = parse(std::move(*file));
  // An empty dictionary has no last record to test, and subtracting 1 from its count would wrap
  // round. A parse error is passed on here as well.
  if (!reader || reader->record_count_ == 0) return reader;
  // The last record runs to the end of the file, so a file cut short loses it first. Installed,
  // such a file would answer its later records with nothing: refuse it as a whole.
  const std::span<const std::uint8_t> mapped = reader->file_.bytes;
  const std::uint32_t last = reader->record_count_ - 1;
  if (whole_record(mapped, reader->record_count_, last) == nullptr) {
    return std::unexpected(error::LexiconError::invalid_format(
        "dictionary.bin: file truncated (the last record, at " +
        std::to_string(offset(mapped, last)) + ", runs past the end at " +
        std::to_string(mapped.size()) + ")"));
  }
  return reader;
}

std::expected<DictionaryReader, error::LexiconError> DictionaryReader::from_bytes(
    std::span<const std::uint8_t> bytes) {
  // The last-record test of open is not made here: with a buffer cut short inside the last record,
  // parsing can succeed and view then returns nothing for that id.
  return parse(mapped_file::MappedFile::borrow(bytes));
}

std::expected<DictionaryReader, error::LexiconError> DictionaryReader::parse(
    mapped_file::MappedFile file) {
  auto header = mapped_file::check_record_file_header(file.bytes, "dictionary.bin", "QXDB",
                                                      kHeaderSize, version_complaint);
  if (!header) return std::unexpected(header.error());
  DictionaryReader reader(std::move(file));
  reader.record_count_ = header->count;
  // file has been moved from by now, so the bytes are reached through reader.file_.
  reader.build_timestamp_ = bytes::load_u32(reader.file_.bytes.data() + 12);
  return reader;
}

// Copies both texts, so the record does not depend on the file's bytes as the view does. An empty
// hanji text is not assigned, leaving that field at its default.
DictionaryRecord RecordView::to_record() const {
  DictionaryRecord rec;
  rec.roman = std::string(roman);
  if (!hanji.empty()) rec.hanji = std::string(hanji);
  rec.frequency = frequency;
  rec.source_mask = source_mask;
  rec.subcollection_mask = subcollection_mask;
  rec.order_key = order_key;
  rec.syllable_count = syllable_count;
  return rec;
}

std::optional<DictionaryRecord> DictionaryReader::record(std::uint32_t id) const {
  const std::optional<RecordView> found = view(id);
  if (!found) return std::nullopt;
  return found->to_record();
}

std::optional<RecordView> DictionaryReader::view(std::uint32_t id) const {
  // id - 1 in 32 bits, so that id 0 wraps round and fails with the rest.
  const std::uint32_t index = id - 1;
  if (index >= record_count_) return std::nullopt;
  // Only the last record was checked at opening, and only by open, so each lookup checks its own
  // bounds. A damaged record looks the same to the caller as an unknown id.
  const std::uint8_t* r = whole_record(file_.bytes, record_count_, index);
  if (r == nullptr) return std::nullopt;
  const std::uint8_t hanji_len = r[6];
  const std::uint8_t roman_len = r[7];

  const auto text = [&](std::uint64_t at, std::uint8_t n) {
    return std::string_view(reinterpret_cast<const char*>(r + at), n);
  };
  const std::string_view hanji = text(kRecordHeadSize, hanji_len);
  const std::string_view roman = text(kRecordHeadSize + hanji_len, roman_len);
  // Bytes that are not valid UTF-8 hide the whole record, so callers receive well-formed text
  // only.
  if (!text::utf8::is_valid(hanji) || !text::utf8::is_valid(roman)) {
    return std::nullopt;
  }

  RecordView rec;
  rec.roman = roman;
  rec.hanji = hanji;
  rec.source_mask = bytes::load_u16(r);
  rec.frequency = bytes::load_u32(r + 2);
  rec.syllable_count = r[8];
  // Keeps the 13 subcollection bits that the source filter compares and drops the upper three.
  rec.subcollection_mask = bytes::load_u16(r + 9) & 0x1FFF;
  rec.order_key = bytes::load_u16(r + 11);
  return rec;
}

std::string DictionaryReader::debug_string() const {
  return "DictionaryReader { record_count: " + std::to_string(record_count_) +
         ", build_timestamp: " + std::to_string(build_timestamp_) + " }";
}

}  // namespace hoana::lexicon::dictionary_reader
