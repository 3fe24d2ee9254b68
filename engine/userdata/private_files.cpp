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
  for (std::filesystem::path at = directory; !at.empty() && !std::filesystem::exists(at, status);
       at = at.parent_path()) {
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return last_errno();
  }
  if (!std::filesystem::is_directory(directory, status)) {
    return status ? status : std::make_error_code(std::errc::not_a_directory);
  }
  return {};
}

std::error_code create_file(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? std::error_code{} : last_errno();
  ::close(fd);
  return {};
}

}  // namespace hoana::userdata::private_files
