/*
 * Creates directories on demand and returns failures as values. user_data_directory takes the base
 * from the environment and hands the joined path to created, which wraps an error code from the
 * recursive create_private with the path asked for, even when a parent was what failed.
 */
#include "desktop/storage/directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "engine/text/utf8.h"

namespace hoana::desktop_storage::directory {

std::string DirectoryError::describe() const {
  switch (kind_) {
    case Kind::Create:
      return "could not create " + display(path_) + ": " + error_.message();
    case Kind::MissingAppData:
      return "APPDATA is not set; no per-user directory to keep learning data in";
  }
  return {};
}

std::string display(const std::filesystem::path& path) { return text::utf8::lossy(path.native()); }

namespace {

// The parents first; each new directory 0700, as the XDG base directories ask.
std::error_code create_private(const std::filesystem::path& path) {
  std::error_code status;
  // The recursion ends here at the nearest existing ancestor, before any mode could be changed; a
  // link to a directory counts as one.
  if (std::filesystem::is_directory(path, status)) return {};
  const std::filesystem::path parent = path.parent_path();
  // The parent of "/" is "/" itself, which would recurse without end, and a bare relative name has
  // an empty parent.
  if (!parent.empty() && parent != path) {
    if (auto made = create_private(parent)) return made;
  }
  // Another process may have made the directory since the check above, so EEXIST passes and the
  // check below decides whether it is one.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
  if (!std::filesystem::is_directory(path, status)) {
    // A regular file in the way leaves status clear, so the reason is supplied here.
    return status ? status : std::make_error_code(std::errc::not_a_directory);
  }
  return {};
}

}  // namespace

std::expected<std::filesystem::path, DirectoryError> created(const std::filesystem::path& path) {
  if (auto error = create_private(path))
    return std::unexpected(DirectoryError::create(path, error));
  return path;
}

std::expected<std::filesystem::path, DirectoryError> user_data_directory() {
  // An empty value would put the directory wherever the program was started.
  const char* app_data = std::getenv("APPDATA");
  if (app_data == nullptr || *app_data == '\0') {
    return std::unexpected(DirectoryError::missing_app_data());
  }
  // The directory APPDATA names is itself created when missing.
  return created(std::filesystem::path(app_data) / "Sowlan");
}

}  // namespace hoana::desktop_storage::directory
