#include "engine/mmap_host/mmap_handle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace
