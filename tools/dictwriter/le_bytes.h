// Little-endian output for the file writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hoana::dictwriter {

inline void append_le(std::vector<std::uint8_t>& out, std::uint64_t v, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace hoana::dictwriter
