/*
 * Exercises MmapHandle on real files: contents and moves, the resident memory of scattered reads,
 * and the empty, missing and directory cases. The fixture gives each of its tests a fresh
 * temporary directory and removes it afterwards. Residency is measured through /proc/self/smaps,
 * which ties that test to Linux.
 */
#include "engine/mmap_host/mmap_handle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using hoana::mmap_host::MmapError;
using hoana::mmap_host::MmapHandle;

namespace {

class MmapHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "mmap_handle_test.XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl holds the real directory name only after this
    // call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& contents) {
    const fs::path path = dir_ / name;
    // The temporary stream is closed at the end of this statement, so the contents are in the file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  fs::path dir_;
};

TEST_F(MmapHandleTest, MapsTheWholeFileAndSurvivesMoves) {
  // The explicit length 6 keeps the embedded NUL, at which a plain literal would end.
  const std::string contents = std::string("QXDB\0\x04", 6) + std::string(5000, 'x');
  auto handle = MmapHandle::open_readonly(write("a.bin", contents));
  ASSERT_TRUE(handle.has_value()) << handle.error().describe();
  ASSERT_EQ(handle->size(), contents.size());
  const std::uint8_t* base = handle->data();

  MmapHandle moved = std::move(*handle);
  EXPECT_EQ(handle->size(), 0u);
  EXPECT_EQ(moved.data(), base);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(moved.data()), moved.size()), contents);
}

// The resident bytes of the process's areas inside [begin, end), from its smaps.
std::size_t resident_in(const std::uint8_t* begin, const std::uint8_t* end) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  std::size_t kib = 0;
  while (std::getline(smaps, line)) {
    unsigned long from = 0;
    unsigned long to = 0;
    char dash = 0;
    // Only an area's header line has the form from-to in hex. The dash is checked because some
    // field names also begin with a hex letter.
    if (std::sscanf(line.c_str(), "%lx%c%lx", &from, &dash, &to) == 3 && dash == '-') {
      // The kernel rounds an area's end up to a page boundary, so it may lie past the last byte of
      // the file by less than a page.
      inside = from >= reinterpret_cast<std::uintptr_t>(begin) &&
               to <= reinterpret_cast<std::uintptr_t>(end) + ::sysconf(_SC_PAGESIZE);
    } else if (inside && line.rfind("Rss:", 0) == 0) {
      // Advice splits the mapping into several areas, so their Rss values, given in kB, are
      // summed.
      kib += std::strtoul(line.c_str() + 4, nullptr, 10);
    }
  }
  return kib * 1024;
}

TEST_F(MmapHandleTest, AScatteredReadMapsOnlyItsPiece) {
  constexpr std::size_t kPiece = MmapHandle::kScatteredReadBytes;
  std::string contents(64 * kPiece + 100, '\0');
  for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>(i * 7);
  // Written just now, every page of the file is cached: the case where the system would map
  // the neighbours of a page read along with it.
  auto handle = MmapHandle::open_readonly(write("pages.bin", contents));
  ASSERT_TRUE(handle.has_value()) << handle.error().describe();
  // Set a range at a time, out of order, with edges inside pieces.
  handle->read_scattered(5 * kPiece + 3, 20 * kPiece);
  // With 4 KiB pages the first call marks pieces 7, 9, … 25, this one 1, 3 and 5, and the next 27
  // to 63: every odd piece once. The last call's length runs past the end and is clamped.
  handle->read_scattered(0, 5 * kPiece + 3);
  handle->read_scattered(25 * kPiece + 3, handle->size());
  const std::uint8_t* base = handle->data();
  // Setting the advice must not itself touch a page.
  EXPECT_EQ(resident_in(base, base + handle->size()), 0u);

  // Four different pieces: the first, one in the middle, the last byte of piece 39, and the last
  // byte of the file in the partial piece 64.
  const std::size_t read[] = {0, 17 * kPiece + 5, 40 * kPiece - 1, 64 * kPiece + 99};
  for (const std::size_t at : read) {
    // volatile makes the compiler perform this one-byte read, which causes the page fault being
    // measured.
    EXPECT_EQ(static_cast<char>(*static_cast<const volatile std::uint8_t*>(base + at)),
              contents[at]);
  }
  EXPECT_LE(resident_in(base, base + handle->size()), std::size(read) * kPiece);
  // Reads across the pieces' edges see the file as it is.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(base), handle->size()), contents);
}

TEST_F(MmapHandleTest, EmptyFileIsAnEmptyHandle) {
  auto handle = MmapHandle::open_readonly(write("empty.bin", ""));
  ASSERT_TRUE(handle.has_value());
  EXPECT_EQ(handle->size(), 0u);
  EXPECT_TRUE(handle->bytes().empty());
}

TEST_F(MmapHandleTest, MissingFileIsAnOpenErrorNamingThePath) {
  const fs::path path = dir_ / "missing.fst";
  auto handle = MmapHandle::open_readonly(path);
  ASSERT_FALSE(handle.has_value());
  EXPECT_EQ(handle.error().kind(), MmapError::Kind::Open);
  EXPECT_EQ(handle.error().os_error(), ENOENT);
  EXPECT_EQ(handle.error().describe(), "open `" + path.string() + "`: No such file or directory");
}

TEST_F(MmapHandleTest, DirectoryIsAMapError) {
  auto handle = MmapHandle::open_readonly(dir_);
  ASSERT_FALSE(handle.has_value());
  // A directory can be opened read-only, so the failure comes at the mapping stage. The reason
  // text is left unchecked.
  EXPECT_EQ(handle.error().kind(), MmapError::Kind::Mmap);
  EXPECT_TRUE(handle.error().describe().starts_with("mmap `" + dir_.string() + "`: "));
}

TEST(DisplayPath, InvalidUtf8IsReplaced) {
  // The literal is split so that b is not read as another hex digit of the escape. The lone FF
  // byte becomes EF BF BD, the UTF-8 form of U+FFFD.
  EXPECT_EQ(hoana::mmap_host::display_path("/tmp/a\xFF"
                                           "b"),
            "/tmp/a\xEF\xBF\xBD"
            "b");
}

}  // namespace
