/*
 * Creates directories and files with owner-only modes through POSIX calls, and returns their
 * failures as error codes.
 */
#include "engine/userdata/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace hoana::userdata::private_files {

namespace {

std::error_code last_errno() { return {errno, std::generic_category()}; }

}  // namespace

std::error_code create_directories(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> missing;
  std::error_code status;
  // Collects missing levels from the bottom up; with only a present, a/b/c gives a/b/c, then a/b,
  // and the reverse loop makes a/b first.
  for (std::filesystem::path at = directory; !at.empty() && !std::filesystem::exists(at, status);
       at = at.parent_path()) {
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // Another process may have made the level meanwhile; the check below catches a non-directory.
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return last_errno();
  }
  if (!std::filesystem::is_directory(directory, status)) {
    return status ? status : std::make_error_code(std::errc::not_a_directory);
  }
  return {};
}

std::error_code create_file(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  // errno is read before is_link, whose lstat could overwrite it.
  if (errno != EEXIST) return last_errno();
  // O_EXCL meets a link, even one to nothing, as an existing file.
  if (is_link(file)) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return {};
}

// lstat does not follow the link; if it fails, as on a missing path, the answer is false.
bool is_link(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace hoana::userdata::private_files
