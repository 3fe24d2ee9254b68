#include "desktop/storage/font_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "engine/text/utf8.h"
#include "engine/phonetics/unicode.h"

namespace hoana::desktop_storage::font_library {
namespace {

namespace fs = std::filesystem;

std::error_code last_error() { return {errno, std::generic_category()}; }

// The extension as text, lower-cased, without its full stop.
std::string lowered_extension(const fs::path& path) {
  std::string extension = text::utf8::lossy(path.extension().native());
  if (!extension.empty()) extension.erase(0, 1);
  return phonetics::unicode::to_lower(extension);
}

bool is_font_extension(std::string_view extension) {
  return extension == "ttf" || extension == "otf" || extension == "ttc";
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, so that a failed close can be reported.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Copies at most kSizeLimit + 1 bytes; gives the number copied or the failure.
std::expected<std::uint64_t, IoError> copy_bytes(int from, int to) {
  std::array<char, 65536> buffer;
  std::uint64_t copied = 0;
  while (copied <= kSizeLimit) {
    const std::uint64_t room = kSizeLimit + 1 - copied;
    const ssize_t got =
        ::read(from, buffer.data(),
               static_cast<std::size_t>(std::min<std::uint64_t>(room, buffer.size())));
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(IoError::of(last_error()));
    }
    if (got == 0) break;
    if (!write_all(to, buffer.data(), static_cast<std::size_t>(got))) {
      return std::unexpected(IoError::of(last_error()));
    }
    copied += static_cast<std::uint64_t>(got);
  }
  return copied;
}

}  // namespace

std::expected<fs::path, directory::DirectoryError> fonts_directory() {
  auto user = directory::user_data_directory();
  if (!user) return std::unexpected(user.error());
  return directory::created(*user / "Fonts");
}

std::vector<std::string> stored_file_names(const fs::path& directory) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(directory, error);
  if (error) return names;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    std::error_code status_error;
    const fs::file_status status = it->symlink_status(status_error);
    if (status_error || !fs::is_regular_file(status)) continue;
    const fs::path name = it->path().filename();
    if (!is_font_extension(lowered_extension(name))) continue;
    names.push_back(text::utf8::lossy(name.native()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::expected<std::string, ImportError> copy_in(const fs::path& directory, const fs::path& source) {
  const std::string extension = lowered_extension(source);
  if (!is_font_extension(extension)) return std::unexpected(ImportError::not_a_font(extension));

  // Type and size come first, so that a file too large is refused as such even where it could
  // not be opened.
  struct stat info {};
  if (::lstat(source.c_str(), &info) != 0) {
    return std::unexpected(ImportError::read(IoError::of(last_error())));
  }
  if (!S_ISREG(info.st_mode)) return std::unexpected(ImportError::not_regular_file());
  if (static_cast<std::uint64_t>(info.st_size) > kSizeLimit) {
    return std::unexpected(ImportError::too_large(static_cast<std::uint64_t>(info.st_size)));
  }
  // The path may have been swapped since: the open file is checked again. Non-blocking so
  // that a FIFO put in its place cannot hang us.
  const int source_fd = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (source_fd < 0) {
    if (errno == ELOOP) return std::unexpected(ImportError::not_regular_file());
    return std::unexpected(ImportError::read(IoError::of(last_error())));
  }
  Descriptor from(source_fd);
  if (::fstat(from.get(), &info) != 0) {
    return std::unexpected(ImportError::read(IoError::of(last_error())));
  }
  if (!S_ISREG(info.st_mode)) return std::unexpected(ImportError::not_regular_file());
  const auto length = static_cast<std::uint64_t>(info.st_size);
  if (length > kSizeLimit) return std::unexpected(ImportError::too_large(length));
  // Reads of a regular file do not block anyway; the copy loop wants plain reads.
  ::fcntl(from.get(), F_SETFL, ::fcntl(from.get(), F_GETFL) & ~O_NONBLOCK);

  const std::string base = sanitized_stem(text::utf8::lossy(source.stem().native()));
  std::string name = base + "." + extension;
  int target_fd = -1;
  for (int n = 2;; ++n) {
    target_fd = ::open((directory / name).c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (target_fd >= 0) break;
    if (errno != EEXIST) return std::unexpected(ImportError::copy(IoError::of(last_error())));
    if (n == 100) {
      return std::unexpected(
          ImportError::copy(IoError{std::make_error_code(std::errc::file_exists),
                                    "every name this typeface could be stored under is taken"}));
    }
    name = base + "-" + std::to_string(n) + "." + extension;
  }
  Descriptor to(target_fd);
  const auto copied = copy_bytes(from.get(), to.get());
  if (!copied)
    return std::unexpected(discarding(directory, name, ImportError::copy(copied.error())));
  if (to.close() != 0) {
    return std::unexpected(
        discarding(directory, name, ImportError::copy(IoError::of(last_error()))));
  }
  // The source grew since its size was taken.
  if (*copied > kSizeLimit) {
    return std::unexpected(discarding(directory, name, ImportError::too_large(*copied)));
  }
  return name;
}

std::expected<void, std::error_code> remove_stored(const fs::path& directory,
                                                   std::string_view name) {
  // "", ".", ".." and "/" name no file: joined to the library they would name the library itself
  // or its parent.
  const fs::path last = fs::path(name).filename();
  if (last.empty() || last == "." || last == "..") {
    return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  }
  const std::string file = text::utf8::lossy(last.native());
  // unlink never removes a directory.
  if (::unlink((directory / file).c_str()) != 0) return std::unexpected(last_error());
  return {};
}

ImportError discarding(const fs::path& directory, std::string_view name, ImportError error) {
  (void)remove_stored(directory, name);
  return error;
}

}  // namespace hoana::desktop_storage::font_library
