// Directories and files that hold what the user typed: no other local account may read them.
#pragma once

#include <filesystem>
#include <system_error>

namespace hoana::userdata::private_files {

// Creates the directory and its missing parents, each new one 0700; an existing directory is
// success and keeps its mode.
std::error_code create_directories(const std::filesystem::path& directory);

// Creates the file empty and 0600 unless something is there already. SQLite gives its journal
// files the mode of the store file, so they are private too. A symbolic link there is refused
// (too_many_symbolic_link_levels) and left as it is: whoever placed it would choose where the
// user's words go.
std::error_code create_file(const std::filesystem::path& file);

// Whether the path itself is a symbolic link (a link to nothing included).
bool is_link(const std::filesystem::path& path);

}  // namespace hoana::userdata::private_files
