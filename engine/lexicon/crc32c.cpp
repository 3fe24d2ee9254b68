/*
 * Computes CRC-32C over a run of bytes, eight at a time and then singly for the rest. of() inverts
 * the checksum on the way in and out, and hands the work to the SSE4.2 instruction where the
 * processor has it, otherwise to tables built at compile time; both ways give the same result.
 */
#include "engine/lexicon/crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace hoana::lexicon::crc32c {
namespace {

// Slicing by eight: eight table lookups per eight input bytes.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables make_tables() {
  Tables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    // The bracket is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0x82F63B78u & (0u - (c & 1u)));
    t[0][i] = c;
  }
  for (std::uint32_t i = 0; i < 256; ++i) {
    // t[s][i] is the effect of byte i followed by s zero bytes.
    for (std::size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  }
  return t;
}

constexpr Tables kTables = make_tables();

std::uint32_t by_tables(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  while (n >= 8) {
    // Shifts assemble the word in little-endian order whatever the host's byte order or the
    // alignment of p.
    const std::uint32_t lo = crc ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                    std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    // The first byte has seven more after it in the block, hence table 7; the last has none, hence
    // table 0.
    crc = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^
          kTables[4][lo >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^
          kTables[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n-- > 0) crc = (crc >> 8) ^ kTables[0][(crc ^ *p++) & 0xFF];
  return crc;
}

#if defined(__x86_64__)
// The processor's own instruction checks a whole dictionary at install in a few milliseconds.
__attribute__((target("sse4.2"))) std::uint32_t by_instruction(std::uint32_t crc,
                                                               const std::uint8_t* p,
                                                               std::size_t n) {
  std::uint64_t c = crc;
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    c = _mm_crc32_u64(c, word);
    p += 8;
    n -= 8;
  }
  crc = static_cast<std::uint32_t>(c);
  while (n-- > 0) crc = _mm_crc32_u8(crc, *p++);
  return crc;
}
#endif

}  // namespace

std::uint32_t of(std::span<const std::uint8_t> bytes, std::uint32_t previous) {
  // Undoes the final inversion of the previous piece, so its state carries on; empty input gives
  // back previous unchanged.
  const std::uint32_t crc = previous ^ 0xFFFFFFFFu;
#if defined(__x86_64__)
  // Asked once and kept. by_instruction must not run without this test, as it is compiled for
  // SSE4.2 regardless of the processor.
  static const bool hardware = __builtin_cpu_supports("sse4.2");
  if (hardware) return by_instruction(crc, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
#endif
  return by_tables(crc, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
}

}  // namespace hoana::lexicon::crc32c
