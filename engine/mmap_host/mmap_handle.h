// Read-only memory maps of whole files: how the lexicon reads dictionary contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

namespace hoana::mmap_host {

class MmapError {
 public:
  enum class Kind { Open, Mmap };

  MmapError(Kind kind, std::string path, int os_error)
      : kind_(kind), path_(std::move(path)), os_error_(os_error) {}

  Kind kind() const { return kind_; }
  // The path as display text (invalid UTF-8 replaced).
  const std::string& path() const { return path_; }
  int os_error() const { return os_error_; }
  // "open `path`: reason" or "mmap `path`: reason".
  std::string describe() const;

 private:
  Kind kind_;
  std::string path_;
  int os_error_;
};

// The display text of a path in messages.
std::string display_path(const std::filesystem::path& path);

// Owns one read-only shared mapping of a whole file. Movable, not copyable; the mapped bytes
// never move, so views into them stay valid when the handle moves. An empty file maps to an
// empty handle, since the system refuses zero-length maps.
class MmapHandle {
 public:
  static std::expected<MmapHandle, MmapError> open_readonly(const std::filesystem::path& path);

  MmapHandle() = default;
  MmapHandle(MmapHandle&& other) noexcept;
  MmapHandle& operator=(MmapHandle&& other) noexcept;
  MmapHandle(const MmapHandle&) = delete;
  MmapHandle& operator=(const MmapHandle&) = delete;
  ~MmapHandle();

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  // The device and inode of the file mapped, so that a reader can tell whether a descriptor
  // opened later on the same path reads the same file; zero for an empty handle.
  std::pair<std::uint64_t, std::uint64_t> identity() const { return identity_; }
  // Takes the pages of bytes [offset, offset + length) that a pass over them made resident out
  // of this process: the page cache keeps them, and a later read maps them in again. offset is
  // a multiple of the page size.
  void drop_resident(std::size_t offset, std::size_t length) const;

  // What a read of a mapping set for scattered reads maps at most: one page (or the system's
  // page, where that is larger). A record or a node is tens of bytes and the lookups of a short
  // prefix read hundreds of them all over the file, so every byte mapped beyond the page read
  // mostly stays resident unread; the price is a fault per page first read and a kernel area
  // per piece.
  static constexpr std::size_t kScatteredReadBytes = 4 * 1024;
  // Sets the pieces that begin in [offset, offset + length), each whole, for reads of a few
  // bytes here and there all over the file. A read fault maps up to 64 KiB of the file's cached
  // pages around the page read, most of which such reads never touch and which only fill the
  // resident set; from here on it maps at most kScatteredReadBytes. Ranges set one after another
  // in any order give the mapping set as a whole; each piece costs a system call, so a caller may
  // set a large mapping a range at a time.
  void read_scattered(std::size_t offset, std::size_t length) const;

 private:
  MmapHandle(const std::uint8_t* data, std::size_t size,
             std::pair<std::uint64_t, std::uint64_t> identity)
      : data_(data), size_(size), identity_(identity) {}
  void release();

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::pair<std::uint64_t, std::uint64_t> identity_{0, 0};
};

}  // namespace hoana::mmap_host
