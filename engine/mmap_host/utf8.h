// UTF-8 checks for text read out of mapped files, and the lossy form used to show paths.
#pragma once

#include <string>
#include <string_view>

namespace hoana::mmap_host::utf8 {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid(std::string_view bytes);

// The text with every invalid sequence replaced by U+FFFD, for messages.
std::string lossy(std::string_view bytes);

}  // namespace hoana::mmap_host::utf8
