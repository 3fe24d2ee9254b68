// Helpers for tests on real settings files in a private temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/lexicon/tests/test_files.h"

namespace hoana::desktop_storage::testing {

using lexicon::testing::TempDir;

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file by rename, as a save does, so that readers see a new modification time.
inline void replace_file(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path next = path.string() + ".test-next";
  write_file(next, bytes);
  std::filesystem::rename(next, path);
}

// Sets the modification time to `when` exactly.
inline void set_modified(const std::filesystem::path& path,
                         std::chrono::system_clock::time_point when) {
  const auto since_epoch = when.time_since_epoch();
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  const timespec times[2] = {
      {seconds.count(), 0},
      {seconds.count(),
       static_cast<long>(std::chrono::nanoseconds(since_epoch - seconds).count())}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

inline std::filesystem::file_time_type modified(const std::filesystem::path& path) {
  return std::filesystem::last_write_time(path);
}

}  // namespace hoana::desktop_storage::testing
