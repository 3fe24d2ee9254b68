// CRC-32C (Castagnoli): the checksum that ends a version-3 key set and that "association.bin"
// carries in its header, checked when a dictionary set is installed.
#pragma once

#include <cstdint>
#include <span>

namespace hoana::lexicon::crc32c {

std::uint32_t of(std::span<const std::uint8_t> bytes);

}  // namespace hoana::lexicon::crc32c
