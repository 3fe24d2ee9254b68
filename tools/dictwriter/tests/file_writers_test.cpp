#include <gtest/gtest.h>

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

  ASSERT_TRUE(hoana::dictwriter::write_file_replacing(path, to_bytes("new")).has_value());
  EXPECT_EQ(to_string(old_map->bytes()), "old contents");
  auto new_map = hoana::mmap_host::MmapHandle::open_readonly(path);
  ASSERT_TRUE(new_map.has_value());
  EXPECT_EQ(to_string(new_map->bytes()), "new");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(WriteFileReplacing, FailureNamesThePathAndLeavesNothingBehind) {
  TempDir dir;
  auto missing_dir = hoana::dictwriter::write_file_replacing(dir / "no/such/dir/x.bin", {});
  ASSERT_FALSE(missing_dir.has_value());
  EXPECT_EQ(missing_dir.error().kind(), WriteError::Kind::Io);
  EXPECT_TRUE(missing_dir.error().describe().starts_with("create `" + (dir / "no").string()));

  fs::create_directory(dir / "taken");  // a directory cannot be renamed over by a file
  auto onto_dir = hoana::dictwriter::write_file_replacing(dir / "taken", to_bytes("x"));
  ASSERT_FALSE(onto_dir.has_value());
  EXPECT_TRUE(onto_dir.error().describe().starts_with("rename `" + (dir / "taken").string()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(DictionaryWriter, RefusesTextsItsLengthBytesCannotHold) {
  DictionaryWriter writer;
  auto too_long = writer.add({std::string(256, 'a'), std::nullopt, 0, 0, 0, 0, 1});
  ASSERT_FALSE(too_long.has_value());
  EXPECT_EQ(too_long.error().kind(), WriteError::Kind::Field);
  EXPECT_FALSE(writer.add({"a", std::string(256, 'h'), 0, 0, 0, 0, 1}).has_value());
  EXPECT_EQ(writer.record_count(), 0u);
  EXPECT_EQ(*writer.add({"a", std::nullopt, 0, 0, 0, 0, 1}), 1u);
}

TEST(AssociationWriter, RefusesWhatTheLayoutCannotHold) {
  AssociationWriter writer;
  const std::vector<AssociationEntry> one = {{"w", "r", 1, 1}};
  EXPECT_EQ(writer.add("", one).error().kind(), WriteError::Kind::Field);
  EXPECT_EQ(writer.add(std::string(256, 'k'), one).error().kind(), WriteError::Kind::Field);
  EXPECT_EQ(writer.add("k", std::vector<AssociationEntry>(65536)).error().kind(),
            WriteError::Kind::Field);
  EXPECT_EQ(writer.add("k", {{AssociationEntry{std::string(256, 'w'), "r", 1, 1}}}).error().kind(),
            WriteError::Kind::Field);
  EXPECT_EQ(writer.key_count(), 0u);

  ASSERT_TRUE(writer.add(std::string(255, 'k'), one).has_value());
  ASSERT_TRUE(writer.add("k", one).has_value());
  ASSERT_TRUE(writer.finish().has_value());
  ASSERT_TRUE(writer.add("k", one).has_value());
  auto twice = writer.finish();
  ASSERT_FALSE(twice.has_value());
  EXPECT_EQ(twice.error().kind(), WriteError::Kind::KeyOrder);
  EXPECT_EQ(twice.error().describe(), "association key `k` given twice");
}

}  // namespace
