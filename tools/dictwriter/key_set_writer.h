// Writer of finite-state key sets: strictly ascending keys in, the minimal acyclic automaton
// out. Built incrementally over sorted input (each finished suffix is frozen bottom-up and
// replaced by an equal node already written, found through a register of written nodes), so
// memory stays at the output plus a few bytes per node. Children are written before parents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dictwriter/write_error.h"

namespace hoana::dictwriter {

enum class KeySetVersion : std::uint8_t {
  V1 = 1,  // no input index
  V2 = 2,  // 256-byte input index on nodes of more than 32 transitions
  V3 = 3,  // as V2, with a CRC-32C footer
};

class KeySetWriter {
 public:
  explicit KeySetWriter(KeySetVersion version = KeySetVersion::V3);
  ~KeySetWriter();
  KeySetWriter(KeySetWriter&&) noexcept;
  KeySetWriter& operator=(KeySetWriter&&) noexcept;

  // Adds the next key; it must be greater than every key before it. A key that starts a group
  // shares no node with the keys before it: their common suffixes are written again for it and
  // the keys after it. A lookup among the keys of one group then reads only that group's part of
  // the file, where shared nodes would lie wherever the first key to use them put them.
  std::expected<void, WriteError> insert(std::string_view key, bool starts_group = false);
  std::uint64_t key_count() const;

  // The complete file. The writer is spent afterwards.
  std::vector<std::uint8_t> finish();
  // finish(), written to path through a temporary file and a rename.
  std::expected<void, WriteError> write(const std::filesystem::path& path);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// A key of "dictionary.fst": key text (namespace, ":", face), 0xFF, the record id in four
// little-endian bytes.
std::string dictionary_key(std::string_view key_text, std::uint32_t id);

// The key set of keys, which must be strictly ascending.
std::expected<std::vector<std::uint8_t>, WriteError> build_key_set(
    std::span<const std::string> keys, KeySetVersion version = KeySetVersion::V3);

}  // namespace hoana::dictwriter
