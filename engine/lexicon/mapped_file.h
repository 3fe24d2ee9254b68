// The bytes a reader decodes: a read-only map of its file, or bytes lent by the caller (tests
// and fuzzing), with the name its messages show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/lexicon/error.h"
#include "engine/mmap_host/mmap_handle.h"

namespace hoana::lexicon::mapped_file {

struct MappedFile {
  mmap_host::MmapHandle map;
  std::span<const std::uint8_t> bytes;
  std::string shown;  // the path's display text

  // A map failure is LexiconError::Mmap with the path.
  static std::expected<MappedFile, error::LexiconError> open(const std::filesystem::path& path);
  // Bytes the caller keeps alive for as long as the reader lives.
  static MappedFile borrow(std::span<const std::uint8_t> bytes);
};

struct RecordFileHeader {
  std::uint32_t version;
  std::uint32_t count;  // entries of the offset table
};

// The checks "dictionary.bin" and "association.bin" share, in order: at least header_size
// bytes, the magic, the version (version_complaint returns the message for a refused one),
// and room for the offset table of u32 entries that follows the header. The version is the
// u32 at 4 and the count the u32 at 8; messages begin with file_name.
std::expected<RecordFileHeader, error::LexiconError> check_record_file_header(
    std::span<const std::uint8_t> bytes, std::string_view file_name, std::string_view magic,
    std::size_t header_size, std::optional<std::string> (*version_complaint)(std::uint32_t));

}  // namespace hoana::lexicon::mapped_file
