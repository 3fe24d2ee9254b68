// Writer of "dictionary.bin": records in id order, an offset table in front of them.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <vector>

#include "engine/lexicon/dictionary_reader.h"
#include "tools/dictwriter/write_error.h"

namespace hoana::dictwriter {

class DictionaryWriter {
 public:
  explicit DictionaryWriter(std::uint32_t build_timestamp = 0)
      : build_timestamp_(build_timestamp) {}

  // Appends a record and returns its id (1 for the first). Texts longer than 255 bytes are
  // refused; subcollection_mask is stored as given.
  std::expected<std::uint32_t, WriteError> add(
      const lexicon::dictionary_reader::DictionaryRecord& record);
  std::uint32_t record_count() const { return static_cast<std::uint32_t>(starts_.size()); }

  // The complete file; TooLarge when its offsets do not fit 32 bits.
  std::expected<std::vector<std::uint8_t>, WriteError> finish() const;
  std::expected<void, WriteError> write(const std::filesystem::path& path) const;

 private:
  std::uint32_t build_timestamp_;
  std::vector<std::uint8_t> records_;  // the encoded records, back to back
  std::vector<std::uint64_t> starts_;  // offset of each record in records_
};

}  // namespace hoana::dictwriter
