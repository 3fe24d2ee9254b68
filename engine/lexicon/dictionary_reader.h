// Reader of "dictionary.bin": one word record by its 1-based record id, decoded straight out
// of the mapped file.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/lexicon/error.h"
#include "engine/lexicon/mapped_file.h"

namespace hoana::lexicon::dictionary_reader {

struct DictionaryRecord {
  std::string roman;
  std::optional<std::string> hanji;  // absent when the word has no Han-character text
  std::uint32_t frequency = 0;
  std::uint16_t source_mask = 0;
  std::uint16_t subcollection_mask = 0;  // low 13 bits of the stored value
  std::uint16_t order_key = 0;
  std::uint8_t syllable_count = 0;

  bool operator==(const DictionaryRecord&) const = default;
};

// A record's fields read in place: the texts point into the mapped file and live as long as
// the reader. Lookups test many records and keep few, so they copy only the ones they keep.
struct RecordView {
  std::string_view roman;
  std::string_view hanji;  // empty when the word has no Han-character text
  std::uint32_t frequency = 0;
  std::uint16_t source_mask = 0;
  std::uint16_t subcollection_mask = 0;
  std::uint16_t order_key = 0;
  std::uint8_t syllable_count = 0;

  DictionaryRecord to_record() const;
};

inline constexpr std::uint32_t kDictionaryVersion = 4;

class DictionaryReader {
 public:
  static std::expected<DictionaryReader, error::LexiconError> open(
      const std::filesystem::path& path);
  // Reads bytes that the caller keeps alive for the reader's life (tests and fuzzing).
  static std::expected<DictionaryReader, error::LexiconError> from_bytes(
      std::span<const std::uint8_t> bytes);

  // No record for an id outside 1..record_count or a malformed record.
  std::optional<DictionaryRecord> record(std::uint32_t id) const;
  std::optional<RecordView> view(std::uint32_t id) const;

  std::uint32_t record_count() const { return record_count_; }
  // The map of the file; empty for a reader of bytes.
  const mmap_host::MmapHandle& mapping() const { return file_.map; }
  std::uint32_t build_timestamp() const { return build_timestamp_; }
  // "DictionaryReader { record_count: n, build_timestamp: t }".
  std::string debug_string() const;

 private:
  explicit DictionaryReader(mapped_file::MappedFile file) : file_(std::move(file)) {}
  static std::expected<DictionaryReader, error::LexiconError> parse(mapped_file::MappedFile file);

  mapped_file::MappedFile file_;
  std::uint32_t record_count_ = 0;
  std::uint32_t build_timestamp_ = 0;
};

}  // namespace hoana::lexicon::dictionary_reader
