#include "engine/mmap_host/mmap_handle.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/text/utf8.h"

namespace hoana::mmap_host {

std::string MmapError::describe() const {
  std::string text = kind_ == Kind::Open ? "open `" : "mmap `";
  text += path_;
  text += "`: ";
  text += std::system_category().message(os_error_);
  return text;
}

std::string display_path(const std::filesystem::path& path) {
  return text::utf8::lossy(path.native());
}

std::expected<MmapHandle, MmapError> MmapHandle::open_readonly(const std::filesystem::path& path) {
  const std::string shown = display_path(path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(MmapError(MmapError::Kind::Open, shown, errno));

  // The descriptor is closed on every path below; the mapping does not need it.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(MmapError(MmapError::Kind::Mmap, shown, errno));
  if (st.st_size < 0 ||
      static_cast<std::uintmax_t>(st.st_size) > std::numeric_limits<std::size_t>::max()) {
    return std::unexpected(MmapError(MmapError::Kind::Mmap, shown, EFBIG));
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size == 0) {
    // Zero-length maps are refused by the system; an empty regular file is simply empty, and
    // anything else (a directory, a device) gets the error mmap would give it.
    if (!S_ISREG(st.st_mode)) {
      return std::unexpected(MmapError(MmapError::Kind::Mmap, shown, ENODEV));
    }
    return MmapHandle();
  }
  void* base = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (base == MAP_FAILED) return std::unexpected(MmapError(MmapError::Kind::Mmap, shown, errno));
  return MmapHandle(static_cast<const std::uint8_t*>(base), size,
                    {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
}

MmapHandle::MmapHandle(MmapHandle&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      identity_(std::exchange(other.identity_, {})) {}

MmapHandle& MmapHandle::operator=(MmapHandle&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    identity_ = std::exchange(other.identity_, {});
  }
  return *this;
}

MmapHandle::~MmapHandle() { release(); }

void MmapHandle::drop_resident(std::size_t offset, std::size_t length) const {
  if (data_ == nullptr || offset >= size_) return;
  ::madvise(const_cast<std::uint8_t*>(data_) + offset, std::min(length, size_ - offset),
            MADV_DONTNEED);
}

void MmapHandle::read_scattered(std::size_t offset, std::size_t length) const {
  if (data_ == nullptr || offset >= size_) return;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t piece = std::max(kScatteredReadBytes, page);
  const std::size_t end = std::min(size_ - offset, length) + offset;
  // A fault maps no further than the area its page lies in, and neighbours of differing advice
  // are areas apart: every other piece of the whole mapping is marked. A core dump leaves shared
  // file mappings out anyway, so the mark changes nothing else.
  auto* base = const_cast<std::uint8_t*>(data_);
  std::size_t at = offset / (2 * piece) * (2 * piece) + piece;
  if (at < offset) at += 2 * piece;
  for (; at < end; at += 2 * piece)
    ::madvise(base + at, std::min(piece, size_ - at), MADV_DONTDUMP);
}

void MmapHandle::release() {
  if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  identity_ = {};
}

}  // namespace hoana::mmap_host
