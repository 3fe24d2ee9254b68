// Byte-level helpers shared by the CSV and corpus readers.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "tools/dictbuild/source_error.h"

namespace hoana::dictbuild::utf8_text {

// The text without a leading UTF-8 byte-order mark.
std::string_view strip_bom(std::string_view text);

// Fails with InvalidUtf8 naming the line and column of the first byte that does not start or
// continue a well-formed UTF-8 sequence (overlong forms and surrogates included).
std::expected<void, SourceError> check(std::string_view text, const std::string& file);

// Decodes the code point at text[pos] and advances pos; the text must be valid UTF-8.
char32_t decode(std::string_view text, std::size_t& pos);

}  // namespace hoana::dictbuild::utf8_text
