// UTF-8 checks for text read out of mapped files, and the lossy form used to show paths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hoana::mmap_host::utf8 {

// Length of the well-formed sequence starting at bytes[pos] (pos < size), or 0 when the bytes
// there are not one. Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t sequence_length(std::string_view bytes, std::size_t pos);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid(std::string_view bytes);

// The text with every invalid sequence replaced by U+FFFD, for messages.
std::string lossy(std::string_view bytes);

}  // namespace hoana::mmap_host::utf8
