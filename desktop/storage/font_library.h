// Copies of font files the user adds, kept in a "Fonts" directory of their own so that a custom
// font selection can name a stored file. The library copies, lists and removes files; it never
// reads a font.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "desktop/storage/directory.h"
#include "desktop/storage/import_error.h"

namespace hoana::desktop_storage::font_library {

// 64 MiB; a file of exactly this size is taken.
inline constexpr std::uint64_t kSizeLimit = 67108864;

// "Fonts" in the per-user directory under APPDATA, created when missing.
std::expected<std::filesystem::path, directory::DirectoryError> fonts_directory();

// The stored fonts' names in byte order; an unreadable library lists as empty.
std::vector<std::string> stored_file_names(const std::filesystem::path& directory);

// Copies `source` in under a safe name no other stored font has, and gives that name. On any
// failure the library is left as it was.
std::expected<std::string, ImportError> copy_in(const std::filesystem::path& directory,
                                                const std::filesystem::path& source);

// A file-name stem that every common file system takes.
std::string sanitized_stem(std::string_view text);

// Removes the stored file named by the last component of `name`, directly inside the library;
// a name without one is refused, and a directory is never removed.
std::expected<void, std::error_code> remove_stored(const std::filesystem::path& directory,
                                                   std::string_view name);

// Removes the stored file `name`, whatever comes of it, and gives `error` back.
ImportError discarding(const std::filesystem::path& directory, std::string_view name,
                       ImportError error);

}  // namespace hoana::desktop_storage::font_library
