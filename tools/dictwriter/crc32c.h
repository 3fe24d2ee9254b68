// CRC-32C (Castagnoli), the checksum that ends a version-3 key set.
#pragma once

#include <cstdint>
#include <span>

namespace hoana::dictwriter {

std::uint32_t crc32c(std::span<const std::uint8_t> bytes);

}  // namespace hoana::dictwriter
