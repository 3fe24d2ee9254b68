// Writer of "association.bin": one key block per preceding word, its entries in the order
// given. Keys may be added in any order; the file holds them sorted.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "engine/lexicon/association_reader.h"
#include "tools/dictwriter/write_error.h"

namespace hoana::dictwriter {

class AssociationWriter {
 public:
  // Stores the entries of key (1 to 255 bytes; at most 65535 entries, texts of at most 255
  // bytes). A key given twice is refused at finish.
  std::expected<void, WriteError> add(
      std::string_view key, std::span<const lexicon::association_reader::AssociationEntry> entries);
  std::size_t key_count() const { return keys_.size(); }

  std::expected<std::vector<std::uint8_t>, WriteError> finish() const;
  std::expected<void, WriteError> write(const std::filesystem::path& path) const;

 private:
  struct Key {
    std::uint64_t key_offset;  // in key_bytes_
    std::uint8_t key_len;
    std::uint64_t entries_offset;  // in entry_bytes_
    std::uint16_t entry_count;
  };
  std::string_view key_of(const Key& k) const {
    return {reinterpret_cast<const char*>(key_bytes_.data() + k.key_offset), k.key_len};
  }

  std::vector<Key> keys_;
  std::vector<std::uint8_t> key_bytes_;
  std::vector<std::uint8_t> entry_bytes_;
};

}  // namespace hoana::dictwriter
