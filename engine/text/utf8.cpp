#include "engine/text/utf8.h"

#include <cstdint>

namespace hoana::text::utf8 {

bool is_valid(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // Readings are mostly ASCII and Han text is three-byte sequences outside the lead bytes
    // that need a narrower second byte (E0 and ED): step over both without the general check.
    const auto b0 = static_cast<std::uint8_t>(bytes[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    if (b0 > 0xE0 && b0 <= 0xEF && b0 != 0xED && bytes.size() - i >= 3 &&
        is_continuation(bytes[i + 1]) && is_continuation(bytes[i + 2])) {
      i += 3;
      continue;
    }
    const std::size_t len = sequence_length(bytes, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = sequence_length(bytes, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
  return out;
}

}  // namespace hoana::text::utf8
