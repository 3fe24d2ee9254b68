#include "engine/mmap_host/mmap_handle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/mmap_host/utf8.h"

namespace fs = std::filesystem;
using hoana::mmap_host::MmapError;
using hoana::mmap_host::MmapHandle;

namespace {

class MmapHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "mmap_handle_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& contents) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  fs::path dir_;
};

TEST_F(MmapHandleTest, MapsTheWholeFileAndSurvivesMoves) {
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
  EXPECT_EQ(handle.error().kind(), MmapError::Kind::Mmap);
  EXPECT_TRUE(handle.error().describe().starts_with("mmap `" + dir_.string() + "`: "));
}

TEST(DisplayPath, InvalidUtf8IsReplaced) {
  EXPECT_EQ(hoana::mmap_host::display_path("/tmp/a\xFF"
                                           "b"),
            "/tmp/a\xEF\xBF\xBD"
            "b");
}

TEST(Utf8, StrictValidity) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"", true},
      {"tsiann", true},
      {"\xE5\x8F\xB0\xE8\xAA\x9E", true},  // 台語
      {"\xF0\x9F\x98\x80", true},          // U+1F600
      {"\xE3\x84", false},                 // truncated
      {"\xC0\xAF", false},                 // overlong
      {"\xE0\x80\xAF", false},             // overlong
      {"\xED\xA0\x80", false},             // surrogate
      {"\xF4\x90\x80\x80", false},         // above U+10FFFF
      {"a\xFF", false},
      {"\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(hoana::mmap_host::utf8::is_valid(c.bytes), c.valid);
  }
}

// Three-byte sequences take a shortcut: every one of them, whole and cut short, must get the
// answer of the general sequence check.
TEST(Utf8, EveryThreeByteSequenceAsTheSequenceCheckSays) {
  namespace utf8 = hoana::mmap_host::utf8;
  std::string bytes(3, '\0');
  for (int b0 = 0xE0; b0 <= 0xEF; ++b0) {
    for (int b1 = 0; b1 < 256; ++b1) {
      for (int b2 = 0; b2 < 256; ++b2) {
        bytes[0] = static_cast<char>(b0);
        bytes[1] = static_cast<char>(b1);
        bytes[2] = static_cast<char>(b2);
        const bool want = utf8::sequence_length(bytes, 0) == 3;
        if (utf8::is_valid(bytes) != want) {
          ADD_FAILURE() << std::hex << b0 << ' ' << b1 << ' ' << b2;
          return;
        }
      }
    }
    EXPECT_FALSE(utf8::is_valid(bytes.substr(0, 2)));
  }
}

}  // namespace
