/*
 * Turns arbitrary key bytes into printable ASCII for error messages.
 */
#include "tools/dictwriter/write_error.h"

namespace hoana::dictwriter {

std::string escape_bytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // A backslash becomes \x5c, so the typed text \xff cannot be mistaken for byte 0xFF.
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
  }
  return out;
}

}  // namespace hoana::dictwriter
