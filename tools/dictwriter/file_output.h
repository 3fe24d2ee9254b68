// Whole-file output that never rewrites a file in place: a reader may have the old one mapped,
// and a mapped file that shrinks under it would crash it.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>

#include "tools/dictwriter/write_error.h"

namespace hoana::dictwriter {

// Writes bytes to a temporary file beside path, flushes it to disk and renames it over path.
std::expected<void, WriteError> write_file_replacing(const std::filesystem::path& path,
                                                     std::span<const std::uint8_t> bytes);

}  // namespace hoana::dictwriter
