#include "engine/lexicon/association_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/lexicon/tests/test_files.h"
#include "tools/dictwriter/association_writer.h"

namespace {

using hoana::lexicon::association_reader::AssociationEntry;
using hoana::lexicon::association_reader::AssociationFilter;
using hoana::lexicon::association_reader::AssociationReader;
using hoana::lexicon::association_reader::word_key;
using hoana::lexicon::error::LexiconError;
using Entries = std::vector<AssociationEntry>;

constexpr AssociationFilter kAll{0, true};

const Entries kGua = {{"食飯", "tsia̍h-pn̄g", 90, 0x1}, {"去", "khì", 50, 0x3}};
const Entries kGuaShort = {{"是", "sī", 10, 0x4}};
const Entries kFive = {{"一", "it", 1, 0x1},
                       {"二", "jī", 2, 0x1},
                       {"三", "sann", 3, 0x2},
                       {"四", "sì", 4, 0x1},
                       {"五", "gōo", 5, 0x100}};

std::vector<std::uint8_t> sample_file() {
  hoana::dictwriter::AssociationWriter writer;
  // Added out of order: the writer sorts the keys.
  EXPECT_TRUE(writer.add("ab", Entries{{"x", "x", 1, 1}}).has_value());
  EXPECT_TRUE(writer.add(word_key("我", "guá"), kGua).has_value());
  EXPECT_TRUE(writer.add("我", kGuaShort).has_value());
  EXPECT_TRUE(writer.add("abc", Entries{{"y", "y", 2, 1}}).has_value());
  EXPECT_TRUE(writer.add("five", kFive).has_value());
  EXPECT_TRUE(writer.add("none", Entries{}).has_value());
  return writer.finish().value();
}

TEST(AssociationReader, LooksUpKeysWithLimitAndFilter) {
  const auto bytes = sample_file();
  auto reader = AssociationReader::from_bytes(bytes);
  ASSERT_TRUE(reader.has_value()) << reader.error().describe();
  EXPECT_EQ(reader->key_count(), 6u);
  struct Case {
    std::string what;
    Entries got;
    Entries want;
  };
  const AssociationReader& r = *reader;
  const std::vector<Case> cases = {
      {"full key", r.lookup(word_key("我", "guá"), 10, kAll), kGua},
      {"short key", r.lookup("我", 10, kAll), kGuaShort},
      {"limit", r.lookup(word_key("我", "guá"), 1, kAll), {kGua[0]}},
      {"key that begins a longer key", r.lookup("ab", 10, kAll), {{"x", "x", 1, 1}}},
      {"longer key", r.lookup("abc", 10, kAll), {{"y", "y", 2, 1}}},
      {"absent key", r.lookup("a", 10, kAll), {}},
      {"empty key", r.lookup("", 10, kAll), {}},
      {"limit 0", r.lookup("five", 0, kAll), {}},
      {"no entries", r.lookup("none", 10, kAll), {}},
      {"filter by mask", r.lookup("five", 10, {0x2, false}), {kFive[2]}},
      {"filtered entries do not count toward the limit",
       r.lookup("five", 1, {0x100, false}),
       {kFive[4]}},
      {"mask 0 without all sources", r.lookup("five", 10, {0, false}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.want);
  }
}

// Offset of the first occurrence of needle in the file.
std::size_t find(const std::vector<std::uint8_t>& b, std::string_view needle) {
  const std::string s = hoana::lexicon::testing::to_string(b);
  return s.find(needle);
}

TEST(AssociationReader, DamagedEntriesAndBlocks) {
  const auto good = sample_file();
  {
    // A word that is not UTF-8 is skipped and the walk goes on.
    auto bytes = good;
    bytes[find(bytes, "二")] = 0xFF;
    auto reader = AssociationReader::from_bytes(bytes);
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(reader->lookup("five", 10, kAll), (Entries{kFive[0], kFive[2], kFive[3], kFive[4]}));
  }
  {
    // An entry that runs past the end ends the walk, keeping what was collected.
    auto bytes = good;
    bytes.resize(find(bytes, "五") + 1);
    auto reader = AssociationReader::from_bytes(bytes);
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(reader->lookup("five", 10, kAll), (Entries{kFive[0], kFive[1], kFive[2], kFive[3]}));
  }
  {
    // A block offset past the end sorts below every key; the others are still found.
    auto bytes = good;
    for (int i = 0; i < 4; ++i) bytes[20 + i] = 0xFF;  // the first block, key "ab"
    auto reader = AssociationReader::from_bytes(bytes);
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(reader->lookup("ab", 10, kAll), Entries{});
    EXPECT_EQ(reader->lookup("five", 10, kAll), kFive);
    EXPECT_EQ(reader->lookup("我", 10, kAll), kGuaShort);
  }
}

std::vector<std::uint8_t> header(std::string magic, std::uint32_t version, std::uint32_t count,
                                 std::size_t extra = 0) {
  std::vector<std::uint8_t> b(magic.begin(), magic.end());
  b.resize(20 + extra);
  for (int i = 0; i < 4; ++i) {
    b[4 + i] = static_cast<std::uint8_t>(version >> (8 * i));
    b[8 + i] = static_cast<std::uint8_t>(count >> (8 * i));
  }
  return b;
}

TEST(AssociationReader, OpenChecksTheHeader) {
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string message;  // empty: opens
  };
  std::vector<std::uint8_t> nineteen = header("QXWA", 2, 0);
  nineteen.pop_back();
  const std::vector<Case> cases = {
      {"20 bytes, no keys", header("QXWA", 2, 0), ""},
      {"19 bytes", nineteen, "association.bin: file too small (19 < 20)"},
      {"magic", header("QXDB", 2, 0), "association.bin: QXWA magic mismatch"},
      {"version 1", header("QXWA", 1, 0),
       "association.bin: unsupported version 1 (expected 2; v1\u2192v2 added the word-key "
       "namespace \u2014 rebuild with the dictionary build tool, then redeploy artifacts in "
       "lockstep)"},
      {"version 3", header("QXWA", 3, 0), "association.bin: unsupported version 3 (expected 2)"},
      {"table truncated", header("QXWA", 2, 3, 8),
       "association.bin: offset table truncated (28 < 32)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto reader = AssociationReader::from_bytes(c.bytes);
    if (c.message.empty()) {
      ASSERT_TRUE(reader.has_value()) << reader.error().describe();
      EXPECT_EQ(reader->lookup("a", 5, kAll), Entries{});
    } else {
      ASSERT_FALSE(reader.has_value());
      EXPECT_EQ(reader.error().kind(), LexiconError::Kind::InvalidFormat);
      EXPECT_EQ(reader.error().describe(), "invalid binary format: " + c.message);
    }
  }
}

TEST(AssociationReader, OpensAFileWrittenToDisk) {
  hoana::lexicon::testing::TempDir dir;
  hoana::dictwriter::AssociationWriter writer;
  ASSERT_TRUE(writer.add("我", kGuaShort).has_value());
  ASSERT_TRUE(writer.write(dir / "association.bin").has_value());
  auto reader = AssociationReader::open(dir / "association.bin");
  ASSERT_TRUE(reader.has_value()) << reader.error().describe();
  EXPECT_EQ(reader->lookup("我", 5, kAll), kGuaShort);
}

// Keys "k000000", "k000001"...; each with one entry naming its key.
hoana::dictwriter::AssociationWriter numbered_keys(int count) {
  hoana::dictwriter::AssociationWriter writer;
  for (int i = 0; i < count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "k%06d", i);
    EXPECT_TRUE(writer.add(key, Entries{{key, "r", static_cast<std::uint32_t>(i), 1}}).has_value());
  }
  return writer;
}

// More keys than the first probes hold, so that lookups end on probes read from the map.
TEST(AssociationReader, FindsEveryKeyOfALargeFileInMemoryAndOnDisk) {
  constexpr int kKeys = 5000;
  hoana::lexicon::testing::TempDir dir;
  const std::vector<std::uint8_t> bytes = numbered_keys(kKeys).finish().value();
  ASSERT_TRUE(numbered_keys(kKeys).write(dir / "association.bin").has_value());
  auto in_memory = AssociationReader::from_bytes(bytes);
  auto on_disk = AssociationReader::open(dir / "association.bin");
  ASSERT_TRUE(in_memory.has_value());
  ASSERT_TRUE(on_disk.has_value());
  for (const AssociationReader* reader : {&*in_memory, &*on_disk}) {
    for (int i = 0; i < kKeys; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "k%06d", i);
      const Entries found = reader->lookup(key, 5, kAll);
      ASSERT_EQ(found.size(), 1u) << key;
      EXPECT_EQ(found[0].word, key);
    }
    for (const char* absent : {"a", "k", "k0", "k000000a", "k02500 ", "k04999\x01", "l", "\xFF"}) {
      EXPECT_EQ(reader->lookup(absent, 5, kAll), Entries{}) << absent;
    }
  }
}

// The resident size, in KiB, of this process's maps of path.
std::size_t resident_kib(const std::filesystem::path& path) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  std::size_t kib = 0;
  while (std::getline(smaps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
        line.find(' ') < line.find(':')) {
      inside = line.ends_with(" " + path.string());
    } else if (inside && line.starts_with("Rss:")) {
      std::istringstream(line.substr(4)) >> kib;
    }
  }
  return kib;
}

// The bisection's first probes are the same for every lookup and lie all over the file; read
// through the map, one lookup would make a page resident for each.
TEST(AssociationReader, ALookupMakesOnlyThePagesNearItsKeyResident) {
  hoana::lexicon::testing::TempDir dir;
  const std::filesystem::path path = dir / "association.bin";
  ASSERT_TRUE(numbered_keys(200000).write(path).has_value());
  auto reader = AssociationReader::open(path);
  ASSERT_TRUE(reader.has_value());
  // As the install sets it once the set is in place.
  reader->mapping().read_scattered(0, reader->mapping().size());
  ASSERT_EQ(reader->lookup("k131234", 5, kAll).size(), 1u);
  // The header, and the offsets, the key blocks and the entries around the key: the kernel maps
  // 64 KiB around a read, which can take in two such blocks of the file.
  EXPECT_LE(resident_kib(path), 4u * 128);
}

TEST(WordKey, IsWordSeparatorReading) {
  EXPECT_EQ(word_key("我", "guá"), "我\x01guá");
  EXPECT_EQ(word_key("", ""), "\x01");
}

}  // namespace
