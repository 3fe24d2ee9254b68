/*
 * Collects the keys that a bisection meets in its first levels. The probes are planned from the
 * key count alone, then two passes read the block offsets and the key texts, each in ascending
 * file order. The midpoints and child numbering must match those in AssociationReader::lookup, or
 * a kept key would be compared in place of another. A failed read drops the whole set, and the
 * lookup then reads the map instead.
 */
#include "engine/lexicon/association_probes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/lexicon/bytes.h"

namespace hoana::lexicon::association_probes {
namespace {

// Reads of a descriptor through one 64 KiB window: the probes are read in ascending order, so
// a few calls cover them all.
class WindowReader {
 public:
  WindowReader(int fd, std::uint64_t size) : fd_(fd), size_(size), window_(64 * 1024) {}

  // Serves n bytes from the window, refilling it from offset when they are not all inside. Testing
  // offset first keeps the subtraction from wrapping. A first read at 20 of a large file loads
  // bytes 20 to 65555.
  bool read(std::uint64_t offset, std::size_t n, std::string& out) {
    if (offset > size_ || n > size_ - offset || n > window_.size()) return false;
    if (offset < start_ || offset + n > start_ + have_) {
      start_ = offset;
      // have_ grows only by bytes that arrived, so the window stays consistent even after a failed
      // refill.
      have_ = 0;
      const std::uint64_t want = std::min<std::uint64_t>(window_.size(), size_ - offset);
      while (have_ < want) {
        const ssize_t got =
            ::pread(fd_, window_.data() + have_, want - have_, static_cast<off_t>(offset + have_));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before size_; going on would loop forever.
        if (got <= 0) return false;
        have_ += static_cast<std::uint64_t>(got);
      }
    }
    out.assign(reinterpret_cast<const char*>(window_.data() + (offset - start_)), n);
    return true;
  }

 private:
  int fd_;
  std::uint64_t size_;
  std::vector<std::uint8_t> window_;
  std::uint64_t start_ = 0;
  std::uint64_t have_ = 0;
};

// Offers the same read call over bytes in memory, so read_with can take either reader.
class BytesReader {
 public:
  explicit BytesReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool read(std::uint64_t offset, std::size_t n, std::string& out) const {
    if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + offset), n);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace

template <typename Read>
TopProbes TopProbes::read_with(std::uint64_t file_size, std::uint64_t table_offset,
                               std::uint32_t key_count, Read& read) {
  // The key range each probe bisects, level by level as the lookup narrows it.
  std::vector<std::pair<std::int64_t, std::int64_t>> range(kMostProbes, {0, -1});
  // -1 marks a probe whose key range is empty.
  std::vector<std::int64_t> mid(kMostProbes, -1);
  if (key_count > 0) range[0] = {0, std::int64_t{key_count} - 1};
  std::size_t used = 0;
  for (std::size_t p = 0; p < kMostProbes; ++p) {
    const auto [lo, hi] = range[p];
    if (lo > hi) continue;
    mid[p] = lo + (hi - lo) / 2;
    used = p + 1;
    // Children have higher numbers than their parent, so each range is set before the loop reaches
    // it. With 10 keys, probe 0 takes key 4, probe 1 takes key 1 from 0..3, and probe 2 takes key
    // 7 from 5..9. Probes 511 to 1022 have no kept children.
    if (2 * p + 2 < kMostProbes) {
      range[2 * p + 1] = {lo, mid[p] - 1};
      range[2 * p + 2] = {mid[p] + 1, hi};
    }
  }
  std::vector<std::size_t> order;
  for (std::size_t p = 0; p < used; ++p) {
    if (mid[p] >= 0) order.push_back(p);
  }
  std::ranges::sort(order, {}, [&](std::size_t p) { return mid[p]; });
  std::vector<std::uint64_t> block(used, 0);
  std::string text;
  for (const std::size_t p : order) {
    if (!read.read(table_offset + 4 * static_cast<std::uint64_t>(mid[p]), 4, text)) return {};
    block[p] = bytes::load_u32(reinterpret_cast<const std::uint8_t*>(text.data()));
  }
  // Key blocks need not lie in key order, so the second pass is sorted again by position.
  std::ranges::sort(order, {}, [&](std::size_t p) { return block[p]; });
  TopProbes probes;
  // Slots start as nullopt, which the lookup takes as an unreadable block. That is why a failed
  // read below returns an empty set and not a partly filled one.
  probes.keys_.resize(used);
  for (const std::size_t p : order) {
    // As the lookup's own test: a block whose key does not fit in the file cannot be read.
    if (block[p] >= file_size) continue;
    if (!read.read(block[p], 1, text)) return {};
    const std::size_t k = static_cast<std::uint8_t>(text[0]);
    if (block[p] + 1 + k > file_size) continue;
    if (!read.read(block[p] + 1, k, text)) return {};
    probes.keys_[p] = text;
  }
  return probes;
}

TopProbes TopProbes::read_file(const std::filesystem::path& path,
                               std::pair<std::uint64_t, std::uint64_t> identity,
                               std::uint64_t file_size, std::uint64_t table_offset,
                               std::uint32_t key_count) {
  // The identity is checked on the open descriptor, so the file checked is the file read even if
  // the path is replaced meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  TopProbes probes;
  // Files are replaced by rename, never rewritten: the same inode holds the same bytes.
  if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == identity.first &&
      static_cast<std::uint64_t>(st.st_ino) == identity.second &&
      static_cast<std::uint64_t>(st.st_size) == file_size) {
    WindowReader reader(fd, file_size);
    probes = read_with(file_size, table_offset, key_count, reader);
  }
  ::close(fd);
  return probes;
}

TopProbes TopProbes::read_bytes(std::span<const std::uint8_t> bytes, std::uint64_t table_offset,
                                std::uint32_t key_count) {
  BytesReader reader(bytes);
  return read_with(bytes.size(), table_offset, key_count, reader);
}

}  // namespace hoana::lexicon::association_probes
