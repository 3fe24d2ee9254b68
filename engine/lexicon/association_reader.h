// Reader of "association.bin": the continuations stored for a preceding word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lexicon/association_probes.h"
#include "engine/lexicon/error.h"
#include "engine/lexicon/mapped_file.h"

namespace hoana::lexicon::association_reader {

struct AssociationEntry {
  std::string word;
  std::string reading;
  std::uint32_t score = 0;
  std::uint16_t source_mask = 0;

  bool operator==(const AssociationEntry&) const = default;
};

// An entry passes when all_sources is set or its source mask shares a bit with mask.
struct AssociationFilter {
  std::uint16_t mask = 0;
  bool all_sources = false;

  bool passes(std::uint16_t source_mask) const { return all_sources || (source_mask & mask) != 0; }
};

inline constexpr std::uint32_t kAssociationVersion = 2;

// The full key of a preceding word: word, 0x01, reading.
std::string word_key(std::string_view word, std::string_view reading);

class AssociationReader {
 public:
  static std::expected<AssociationReader, error::LexiconError> open(
      const std::filesystem::path& path);
  // Reads bytes that the caller keeps alive for the reader's life (tests and fuzzing).
  static std::expected<AssociationReader, error::LexiconError> from_bytes(
      std::span<const std::uint8_t> bytes);

  // The entries stored under key that pass the filter, in file order, at most limit of them.
  std::vector<AssociationEntry> lookup(std::string_view key, std::size_t limit,
                                       AssociationFilter filter) const;

  std::uint32_t key_count() const { return key_count_; }
  // The map of the file; empty for a reader of bytes.
  const mmap_host::MmapHandle& mapping() const { return file_.map; }

 private:
  explicit AssociationReader(mapped_file::MappedFile file) : file_(std::move(file)) {}
  static std::expected<AssociationReader, error::LexiconError> parse(mapped_file::MappedFile file);

  mapped_file::MappedFile file_;
  std::uint32_t key_count_ = 0;
  association_probes::TopProbes probes_;
};

}  // namespace hoana::lexicon::association_reader
