#include "tools/dictwriter/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace hoana::dictwriter {
namespace {

// The page cache keeps a file in blocks as large as the writes that filled it (up to 2 MiB on
// recent kernels), and a process that maps the file and reads one byte gets the whole block
// resident. Pieces of the kernel's fault-around size keep a lookup's cost at that.
constexpr std::size_t kWritePiece = 64 * 1024;

WriteError io_error(const std::string& what, const std::filesystem::path& path, int err) {
  return WriteError(WriteError::Kind::Io,
                    what + " `" + path.string() + "`: " + std::system_category().message(err));
}

}  // namespace

std::expected<void, WriteError> write_file_replacing(const std::filesystem::path& path,
                                                     std::span<const std::uint8_t> bytes) {
  std::string temp = path.string() + ".tmp.XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected(io_error("create", temp, errno));

  const auto fail = [&](const std::string& what, const std::filesystem::path& p) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return std::unexpected(io_error(what, p, err));
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t piece = std::min(kWritePiece, bytes.size() - done);
    const ssize_t n = ::write(fd, bytes.data() + done, piece);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", temp);
    }
    done += static_cast<std::size_t>(n);
  }
  // Installed dictionaries are read by every user; mkostemp creates the file private.
  if (::fchmod(fd, 0644) != 0) return fail("chmod", temp);
  if (::fsync(fd) != 0) return fail("sync", temp);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return std::unexpected(io_error("close", temp, err));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return std::unexpected(io_error("rename", path, err));
  }
  return {};
}

}  // namespace hoana::dictwriter
