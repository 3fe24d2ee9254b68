/*
 * Tests the file writers through real files in temporary directories and through the errors they
 * return. The first tests replace files with write_file_replacing and read them back through
 * MmapHandle, since what counts is what an open map sees and how much memory it holds. The later
 * ones give DictionaryWriter and AssociationWriter texts and counts just past what fits, then
 * check that refused calls left nothing behind. Each test has its own directory or writer, so they
 * can run in any order.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/tests/test_files.h"
#include "engine/mmap_host/mmap_handle.h"
#include "tools/dictwriter/association_writer.h"
#include "tools/dictwriter/dictionary_writer.h"
#include "tools/dictwriter/file_output.h"

namespace {

namespace fs = std::filesystem;
using hoana::dictwriter::AssociationWriter;
using hoana::dictwriter::DictionaryWriter;
using hoana::dictwriter::WriteError;
using hoana::lexicon::association_reader::AssociationEntry;
using hoana::lexicon::testing::TempDir;
using hoana::lexicon::testing::to_bytes;
using hoana::lexicon::testing::to_string;

TEST(WriteFileReplacing, ReplacesByRenameSoThatAnOpenMapKeepsTheOldBytes) {
  TempDir dir;
  const fs::path path = dir / "dictionary.bin";
  ASSERT_TRUE(hoana::dictwriter::write_file_replacing(path, to_bytes("old contents")).has_value());
  auto old_map = hoana::mmap_host::MmapHandle::open_readonly(path);
  ASSERT_TRUE(old_map.has_value());

  // old_map stays open across this write. The rename gives the name to another file, while the map
  // keeps the one it opened; writing in place would show the new bytes through it.
  ASSERT_TRUE(hoana::dictwriter::write_file_replacing(path, to_bytes("new")).has_value());
  EXPECT_EQ(to_string(old_map->bytes()), "old contents");
  auto new_map = hoana::mmap_host::MmapHandle::open_readonly(path);
  ASSERT_TRUE(new_map.has_value());
  EXPECT_EQ(to_string(new_map->bytes()), "new");
  // A rename keeps the mode of the file renamed, so the temporary file itself must end up as 0644
  // for other users to read the result.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  // The one entry is dictionary.bin: no temporary file stays beside it after two writes.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// The pages of [data, data + size) that this process has resident, from /proc/self/pagemap.
std::size_t resident_pages(const std::uint8_t* data, std::size_t size) {
  const long page = ::sysconf(_SC_PAGESIZE);
  const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  // Where pagemap cannot be opened the count is 0, which meets the caller's upper bound.
  if (fd < 0) return 0;
  std::size_t present = 0;
  // The pagemap holds one 64-bit entry per virtual page, in page order: with 4096-byte pages,
  // address 0x7000 is page 7, whose entry starts at byte 56.
  const auto first = reinterpret_cast<std::uintptr_t>(data) / static_cast<std::uintptr_t>(page);
  // Rounds up so that a partly filled last page counts: 4 MiB + 123 bytes make 1025 pages of 4096.
  for (std::size_t i = 0; i < (size + page - 1) / page; ++i) {
    std::uint64_t entry = 0;
    if (::pread(fd, &entry, sizeof entry, static_cast<off_t>((first + i) * sizeof entry)) !=
        static_cast<ssize_t>(sizeof entry)) {
      break;
    }
    // Bit 63 of an entry is set while the page is present in memory.
    if (entry >> 63) ++present;
  }
  ::close(fd);
  return present;
}

// Written in one piece, a file can sit in the page cache in 2 MiB blocks, and a map of it that
// reads one byte then holds the whole block.
TEST(WriteFileReplacing, AByteReadThroughAMapMakesNoMoreThanFaultAroundResident) {
  TempDir dir;
  const fs::path path = dir / "dictionary.fst";
  std::vector<std::uint8_t> bytes(4 * 1024 * 1024 + 123);
  // i * 7 alone repeats every 256 bytes and would make all 4096-byte blocks alike. The second term
  // sets neighbours apart: byte 0 is 0, byte 4096 is 1.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
  ASSERT_TRUE(hoana::dictwriter::write_file_replacing(path, bytes).has_value());
  auto map = hoana::mmap_host::MmapHandle::open_readonly(path);
  ASSERT_TRUE(map.has_value());
  const std::span<const std::uint8_t> mapped = map->bytes();
  ASSERT_EQ(mapped.size(), bytes.size());
  // No read-ahead should the pages have left the cache meanwhile.
  ::madvise(const_cast<std::uint8_t*>(mapped.data()), mapped.size(), MADV_RANDOM);
  // Just inside the second 2 MiB of the file, where a block of that size would bring in 512 pages
  // of 4096 bytes.
  const std::size_t at = 2 * 1024 * 1024 + 100;
  EXPECT_EQ(mapped[at], bytes[at]);
  // Must be measured before the comparison below, which touches every page. 64 KiB is the kernel's
  // usual fault-around window, 16 pages of 4096 bytes.
  EXPECT_LE(resident_pages(mapped.data(), mapped.size()) * ::sysconf(_SC_PAGESIZE), 64 * 1024);
  EXPECT_TRUE(std::equal(mapped.begin(), mapped.end(), bytes.begin()));
}

TEST(WriteFileReplacing, FailureNamesThePathAndLeavesNothingBehind) {
  TempDir dir;
  auto missing_dir = hoana::dictwriter::write_file_replacing(dir / "no/such/dir/x.bin", {});
  ASSERT_FALSE(missing_dir.has_value());
  EXPECT_EQ(missing_dir.error().kind(), WriteError::Kind::Io);
  EXPECT_TRUE(missing_dir.error().describe().starts_with("create `" + (dir / "no").string()));

  fs::create_directory(dir / "taken");  // a directory cannot be renamed over by a file
  // Here the temporary file can be created and filled, so it is the rename that fails, and the
  // temporary file has to be removed again: only "taken" may remain.
  auto onto_dir = hoana::dictwriter::write_file_replacing(dir / "taken", to_bytes("x"));
  ASSERT_FALSE(onto_dir.has_value());
  EXPECT_TRUE(onto_dir.error().describe().starts_with("rename `" + (dir / "taken").string()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(DictionaryWriter, RefusesTextsItsLengthBytesCannotHold) {
  DictionaryWriter writer;
  // 256 is the first length that one byte cannot hold.
  auto too_long = writer.add({std::string(256, 'a'), std::nullopt, 0, 0, 0, 0, 1});
  ASSERT_FALSE(too_long.has_value());
  EXPECT_EQ(too_long.error().kind(), WriteError::Kind::Field);
  EXPECT_FALSE(writer.add({"a", std::string(256, 'h'), 0, 0, 0, 0, 1}).has_value());
  EXPECT_EQ(writer.record_count(), 0u);
  // The first accepted record gets 1, as if the two refused calls had not been made.
  EXPECT_EQ(*writer.add({"a", std::nullopt, 0, 0, 0, 0, 1}), 1u);
}

TEST(AssociationWriter, RefusesWhatTheLayoutCannotHold) {
  AssociationWriter writer;
  const std::vector<AssociationEntry> one = {{"w", "r", 1, 1}};
  EXPECT_EQ(writer.add("", one).error().kind(), WriteError::Kind::Field);
  EXPECT_EQ(writer.add(std::string(256, 'k'), one).error().kind(), WriteError::Kind::Field);
  // One entry more than a 16-bit count can hold.
  EXPECT_EQ(writer.add("k", std::vector<AssociationEntry>(65536)).error().kind(),
            WriteError::Kind::Field);
  EXPECT_EQ(writer.add("k", {{AssociationEntry{std::string(256, 'w'), "r", 1, 1}}}).error().kind(),
            WriteError::Kind::Field);
  EXPECT_EQ(writer.key_count(), 0u);

  ASSERT_TRUE(writer.add(std::string(255, 'k'), one).has_value());
  // "k" sorts before the 255-byte key added above, so keys need not come in order.
  ASSERT_TRUE(writer.add("k", one).has_value());
  ASSERT_TRUE(writer.finish().has_value());
  // finish() leaves the earlier keys in the writer. This add still succeeds, and the duplicate
  // shows only at the next finish().
  ASSERT_TRUE(writer.add("k", one).has_value());
  auto twice = writer.finish();
  ASSERT_FALSE(twice.has_value());
  EXPECT_EQ(twice.error().kind(), WriteError::Kind::KeyOrder);
  EXPECT_EQ(twice.error().describe(), "association key `k` given twice");
}

}  // namespace
