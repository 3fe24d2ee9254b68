/*
 * Writes a four-record dictionary with DictionaryWriter, reads it back, then patches its bytes to
 * see what the reader refuses and when. Both ways of opening check the header. After from_bytes, a
 * bad record answers nothing by itself while its neighbours still read, whereas open also refuses
 * a file whose last record runs past the end. The patches rely on the layout: a 16-byte header, a
 * table of 4-byte little-endian offsets, then records with a 13-byte head before their texts.
 */
#include "engine/lexicon/dictionary_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/lexicon/tests/test_files.h"
#include "tools/dictwriter/dictionary_writer.h"

namespace {

using hoana::lexicon::dictionary_reader::DictionaryReader;
using hoana::lexicon::dictionary_reader::DictionaryRecord;
using hoana::lexicon::error::LexiconError;

// The order matters, because later tests patch records by number. Record 1 has both texts, record
// 2 has no Han text, so its roman text comes right after the head, and record 4 is the last in the
// file, with both texts at 255 bytes, the most a one-byte length can state.
std::vector<DictionaryRecord> sample_records() {
  DictionaryRecord full{"tsiânn", "正", 1234, 0x1003, 0x1FFF, 7, 1};
  DictionaryRecord no_hanji{"a-bí", std::nullopt, 5, 0x2, 0, 0, 2};
  DictionaryRecord no_roman{"", "𠢕", 0, 0, 0, 0xFFFF, 0};
  DictionaryRecord longest{
      std::string(255, 'r'), std::string(255, 'h'), 0xFFFFFFFF, 0xFFFF, 0, 0, 255};
  return {full, no_hanji, no_roman, longest};
}

std::vector<std::uint8_t> sample_file() {
  hoana::dictwriter::DictionaryWriter writer(42);
  for (const DictionaryRecord& r : sample_records()) EXPECT_TRUE(writer.add(r).has_value());
  return writer.finish().value();
}

// Writes the low byte first whatever the byte order of the host, as the file stores its numbers.
void put_u32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get_u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is cast before the shift because it would otherwise be promoted to a signed int,
  // and a value of 0x80 or more would reach the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(DictionaryReader, ReadsBackEveryRecord) {
  const auto bytes = sample_file();
  auto reader = DictionaryReader::from_bytes(bytes);
  ASSERT_TRUE(reader.has_value()) << reader.error().describe();
  EXPECT_EQ(reader->record_count(), 4u);
  EXPECT_EQ(reader->build_timestamp(), 42u);
  const auto records = sample_records();
  for (std::uint32_t id = 1; id <= 4; ++id) {
    SCOPED_TRACE(id);
    DictionaryRecord want = records[id - 1];
    want.subcollection_mask &= 0x1FFF;
    EXPECT_EQ(reader->record(id), want);
  }
  // Ids run from 1 to the record count, so both 0 and 5 lie outside, and the largest id must be
  // turned down without wrapping round to a valid one.
  EXPECT_EQ(reader->record(0), std::nullopt);
  EXPECT_EQ(reader->record(5), std::nullopt);
  EXPECT_EQ(reader->record(0xFFFFFFFF), std::nullopt);
}

TEST(DictionaryReader, SubcollectionMaskKeepsItsLow13Bits) {
  hoana::dictwriter::DictionaryWriter writer;
  ASSERT_TRUE(writer.add({"a", std::nullopt, 0, 0, 0xFFFF, 0, 1}).has_value());
  const auto bytes = writer.finish().value();
  auto reader = DictionaryReader::from_bytes(bytes);
  ASSERT_TRUE(reader.has_value());
  EXPECT_EQ(reader->record(1)->subcollection_mask, 0x1FFF);
}

TEST(DictionaryReader, MalformedRecordsYieldNothing) {
  const auto good = sample_file();
  // The offset of record n is at table + 4 * (n - 1), and a record ends where the next one starts.
  const std::size_t table = 16;
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::vector<bool> present;  // records 1 to 4
  };
  std::vector<Case> cases;

  auto equal_offsets = good;  // record 1 becomes empty: start must be below end
  put_u32(equal_offsets, table, get_u32(good, table + 4));
  cases.push_back({"two equal offsets", equal_offsets, {false, true, true, true}});

  // Record 3 is lost as well, since its end is the start of record 4.
  auto past_end = good;  // record 4 starts beyond the file
  put_u32(past_end, table + 12, static_cast<std::uint32_t>(good.size() + 10));
  cases.push_back({"offset past the end", past_end, {true, true, false, false}});

  // Byte 6 of the head is the length of the Han text. 正 takes 3 bytes, so 200 reaches far past the
  // record.
  auto long_text = good;  // record 1 claims more Han text than it holds
  long_text[get_u32(good, table) + 6] = 200;
  cases.push_back({"texts past the record", long_text, {false, true, true, true}});

  // The Han text starts at byte 13, right after the head, and 0xFF occurs nowhere in valid UTF-8.
  auto bad_utf8 = good;  // record 1's Han text broken
  bad_utf8[get_u32(good, table) + 13] = 0xFF;
  cases.push_back({"Han text not UTF-8", bad_utf8, {false, true, true, true}});

  // 0xC3 opens a two-byte character, but the "-" of "a-bí" that follows cannot continue it.
  auto bad_roman = good;  // record 2's roman text broken
  bad_roman[get_u32(good, table + 4) + 13] = 0xC3;
  cases.push_back({"roman text not UTF-8", bad_roman, {true, false, true, true}});

  auto trailing = good;  // bytes after the texts of the last record are ignored
  trailing.insert(trailing.end(), {1, 2, 3});
  cases.push_back({"trailing bytes", trailing, {true, true, true, true}});

  auto truncated = good;  // the last record runs to the end of the file, now cut short
  truncated.resize(truncated.size() - 1);
  cases.push_back({"last record truncated", truncated, {true, true, true, false}});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto reader = DictionaryReader::from_bytes(c.bytes);
    // None of these damages touches the header or shortens the table, so from_bytes accepts each
    // file and the fault shows only when a record is read.
    ASSERT_TRUE(reader.has_value());
    for (std::uint32_t id = 1; id <= 4; ++id) {
      EXPECT_EQ(reader->record(id).has_value(), c.present[id - 1]) << "record " << id;
    }
  }
}

// Builds a bare header: four bytes of magic, the version at byte 4 and the record count at byte 8,
// with the rest zero. extra adds that many bytes after it, where the offset table would be.
std::vector<std::uint8_t> header(std::string magic, std::uint32_t version, std::uint32_t count,
                                 std::size_t extra = 0) {
  std::vector<std::uint8_t> b(magic.begin(), magic.end());
  b.resize(16 + extra);
  put_u32(b, 4, version);
  put_u32(b, 8, count);
  return b;
}

TEST(DictionaryReader, OpenChecksTheHeader) {
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string message;  // empty: opens
  };
  // Only versions 1 to 3 get the advice to rebuild; 0 and 5 get the short "(expected 4)".
  const std::string v123 =
      " (expected 4; v1/v2/v3\u2192v4 binary layouts are not compatible \u2014 rebuild "
      "dictionary.bin with the dictionary build tool, then redeploy artifacts in lockstep)";
  std::vector<std::uint8_t> fifteen = header("QXDB", 4, 0);
  fifteen.pop_back();
  // The size needed is 16 + 4 * count: 24 for two records, of which only 20 bytes are there. The
  // huge count needs 16 + 4 * 4294967295 = 17179869196; in 32 bits that sum would wrap to 12 and
  // pass for a file of 16 bytes.
  const std::vector<Case> cases = {
      {"16 bytes, no records", header("QXDB", 4, 0), ""},
      {"empty file", {}, "dictionary.bin: file too small (0 < 16)"},
      {"15 bytes", fifteen, "dictionary.bin: file too small (15 < 16)"},
      {"magic", header("QXDA", 4, 0), "dictionary.bin: QXDB magic mismatch"},
      {"version 1", header("QXDB", 1, 0), "dictionary.bin: unsupported version 1" + v123},
      {"version 3", header("QXDB", 3, 0), "dictionary.bin: unsupported version 3" + v123},
      {"version 5", header("QXDB", 5, 0), "dictionary.bin: unsupported version 5 (expected 4)"},
      {"version 0", header("QXDB", 0, 0), "dictionary.bin: unsupported version 0 (expected 4)"},
      {"table truncated", header("QXDB", 4, 2, 4),
       "dictionary.bin: offset table truncated (20 < 24)"},
      {"huge count", header("QXDB", 4, 0xFFFFFFFF),
       "dictionary.bin: offset table truncated (16 < 17179869196)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto reader = DictionaryReader::from_bytes(c.bytes);
    if (c.message.empty()) {
      ASSERT_TRUE(reader.has_value()) << reader.error().describe();
      EXPECT_EQ(reader->record(1), std::nullopt);
    } else {
      ASSERT_FALSE(reader.has_value());
      EXPECT_EQ(reader.error().kind(), LexiconError::Kind::InvalidFormat);
      EXPECT_EQ(reader.error().describe(), "invalid binary format: " + c.message);
    }
  }
}

TEST(DictionaryReader, OpenRefusesAFileThatCutsItsLastRecordShort) {
  const auto good = sample_file();
  // The table entry of record 4 is at byte 28. The offset it holds also appears in the expected
  // error message.
  const std::uint32_t last = get_u32(good, 16 + 4 * 3);
  auto bad_text = good;  // a malformed last record is not a cut file: it alone answers nothing
  bad_text[last + 13] = 0xFF;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool opens;
  };
  // The cuts fall in the last text, one byte before the end of the 13-byte head, and exactly where
  // the record starts. In the last case the table is whole but the record has no bytes at all.
  const Case cases[] = {
      {"whole", good, true},
      {"with trailing bytes",
       [&] {
         auto b = good;
         b.push_back(0);
         return b;
       }(),
       true},
      {"last text not UTF-8", bad_text, true},
      {"one byte short", {good.begin(), good.end() - 1}, false},
      {"inside the last head", {good.begin(), good.begin() + last + 12}, false},
      {"at the last record", {good.begin(), good.begin() + last}, false},
  };
  hoana::lexicon::testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "dictionary.bin";
    {
      // The inner block closes the stream, so the bytes are in the file before open reads it. Each
      // case overwrites the same path, and the reader of the case before is gone by then, as it
      // lives only inside the loop body.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(c.bytes.data()),
                static_cast<std::streamsize>(c.bytes.size()));
    }
    auto reader = DictionaryReader::open(path);
    if (c.opens) {
      ASSERT_TRUE(reader.has_value()) << reader.error().describe();
      // Record 3 is asked for rather than 4, because the case with broken UTF-8 opens although its
      // last record cannot be read.
      EXPECT_EQ(reader->record(3).has_value(), true);
      continue;
    }
    ASSERT_FALSE(reader.has_value());
    EXPECT_EQ(reader.error().kind(), LexiconError::Kind::InvalidFormat);
    EXPECT_EQ(reader.error().describe(),
              "invalid binary format: dictionary.bin: file truncated (the last record, at " +
                  std::to_string(last) + ", runs past the end at " +
                  std::to_string(c.bytes.size()) + ")");
  }
}

TEST(DictionaryReader, OpenOfAMissingFileNamesThePathTwice) {
  hoana::lexicon::testing::TempDir dir;
  const std::string path = (dir / "dictionary.bin").string();
  auto reader = DictionaryReader::open(path);
  ASSERT_FALSE(reader.has_value());
  // A missing file is reported as Mmap, not InvalidFormat, so a caller can tell it from a damaged
  // one. The path comes twice because the message of the failed open is nested inside that of the
  // mapping.
  EXPECT_EQ(reader.error().kind(), LexiconError::Kind::Mmap);
  EXPECT_EQ(reader.error().describe(),
            "mmap `" + path + "`: open `" + path + "`: No such file or directory");
}

}  // namespace
