/*
 * Supplies the bytes that readers decode and checks the header that the record files share. open()
 * keeps the map and the view of it together in one object, so the view lasts as long as its owner;
 * borrow() leaves the map empty and the lifetime to the caller.
 */
#include "engine/lexicon/mapped_file.h"

#include <cstring>

#include "engine/lexicon/bytes.h"

namespace hoana::lexicon::mapped_file {

std::expected<MappedFile, error::LexiconError> MappedFile::open(const std::filesystem::path& path) {
  std::string shown = mmap_host::display_path(path);
  auto map = mmap_host::MmapHandle::open_readonly(path);
  if (!map) return std::unexpected(error::LexiconError::mmap(map.error(), shown));
  const auto bytes = map->bytes();  // the mapping stays where it is when the handle moves
  return MappedFile{std::move(*map), bytes, std::move(shown)};
}

MappedFile MappedFile::borrow(std::span<const std::uint8_t> bytes) {
  return MappedFile{mmap_host::MmapHandle(), bytes, "<bytes>"};
}

std::expected<RecordFileHeader, error::LexiconError> check_record_file_header(
    std::span<const std::uint8_t> bytes, std::string_view file_name, std::string_view magic,
    std::size_t header_size, std::optional<std::string> (*version_complaint)(std::uint32_t)) {
  const auto bad = [&](const std::string& message) {
    return std::unexpected(
        error::LexiconError::invalid_format(std::string(file_name) + ": " + message));
  };
  const std::uint64_t len = bytes.size();
  if (len < header_size) {
    return bad("file too small (" + std::to_string(len) + " < " + std::to_string(header_size) +
               ")");
  }
  // Only header_size has been checked against the length, so it must cover both the magic and the
  // 12 bytes read here.
  const std::uint8_t* p = bytes.data();
  if (std::memcmp(p, magic.data(), magic.size()) != 0) {
    return bad(std::string(magic) + " magic mismatch");
  }
  const RecordFileHeader header{bytes::load_u32(p + 4), bytes::load_u32(p + 8)};
  // Asked before the count is used, so a refused version is not reported as a truncated table.
  if (auto complaint = version_complaint(header.version)) return bad(*complaint);
  // Computed in 64 bits, as four times a large u32 count would wrap. A 16-byte header and 3
  // entries need 28 bytes.
  const std::uint64_t table_end = header_size + 4 * std::uint64_t{header.count};
  if (len < table_end) {
    return bad("offset table truncated (" + std::to_string(len) + " < " +
               std::to_string(table_end) + ")");
  }
  return header;
}

}  // namespace hoana::lexicon::mapped_file
