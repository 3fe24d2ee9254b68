// The key texts that the first levels of every lookup's bisection in "association.bin" compare
// with. Each lookup starts at the same middle keys, and those lie in different pages all over
// the key blocks and their offset table: read through the map, a few lookups would make most
// of those pages resident. Read once with pread instead, they cost a few kilobytes of heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/caches.h"

namespace hoana::lexicon::association_probes {

class TopProbes {
 public:
  // Probes of the first ten levels of the bisection.
  static constexpr std::size_t kMostProbes = 1023;

  TopProbes() = default;
  // From the file at path, if it is the file whose device and inode are identity (the file
  // mapped); none when it is another file by now or cannot be read.
  static TopProbes read_file(const std::filesystem::path& path,
                             std::pair<std::uint64_t, std::uint64_t> identity,
                             std::uint64_t file_size, std::uint64_t table_offset,
                             std::uint32_t key_count);
  static TopProbes read_bytes(std::span<const std::uint8_t> bytes, std::uint64_t table_offset,
                              std::uint32_t key_count);

  // Probe p of the bisection over keys 0..key_count-1, numbered as an implicit binary tree
  // (the first probe 0, the probe after probe p at 2p+1 below its key and 2p+2 above it):
  // nullptr when not kept (always with the caches off); else its key text, or nullopt when
  // its block cannot be read.
  const std::optional<std::string>* at(std::size_t probe) const {
    if (!text::caches_on()) return nullptr;
    return probe < keys_.size() ? &keys_[probe] : nullptr;
  }

 private:
  std::vector<std::optional<std::string>> keys_;

  template <typename Read>
  static TopProbes read_with(std::uint64_t file_size, std::uint64_t table_offset,
                             std::uint32_t key_count, Read& read);
};

}  // namespace hoana::lexicon::association_probes
