// CRC-32C (Castagnoli): the checksum that ends a version-3 key set and that "association.bin"
// carries in its header, checked when a dictionary set is installed.
#pragma once

#include <cstdint>
#include <span>

namespace hoana::lexicon::crc32c {

// previous is the checksum of the bytes before these, so that a long run can be checked in
// pieces.
std::uint32_t of(std::span<const std::uint8_t> bytes, std::uint32_t previous = 0);

}  // namespace hoana::lexicon::crc32c
