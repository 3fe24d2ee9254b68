/*
 * Checks how lookups by exact face, by prefix and by prefix with the shortest first turn stored
 * keys into record ids, and in what order. The fixture tests write an index and a dictionary from
 * one text file, then open both, so ids found in the first can be looked up in the second. The
 * band tests build small key sets in memory to reach particular lengths, limits and byte values.
 * Expected orders follow from the key layout: the face, a 0xFF separator, then the id in
 * little-endian bytes.
 */
#include "engine/lexicon/prefix_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/tests/test_files.h"
#include "tools/dictwriter/dictionary_writer.h"
#include "tools/dictwriter/key_set_writer.h"

namespace {

using hoana::dictwriter::dictionary_key;
using hoana::lexicon::dictionary_reader::DictionaryReader;
using hoana::lexicon::dictionary_reader::DictionaryRecord;
using hoana::lexicon::prefix_index::PrefixIndex;
using Ids = std::vector<std::uint32_t>;

// Strips spaces only, not tabs. A text of nothing but spaces gives an empty string; without that
// test, substr would be called with npos and throw.
std::string trim(std::string s) {
  const auto first = s.find_first_not_of(' ');
  const auto last = s.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// Writes "dictionary.fst" and "dictionary.bin" from the fixture text into dir.
void build_fixture(const std::filesystem::path& text, const std::filesystem::path& dir) {
  std::ifstream in(text);
  // An ASSERT in this helper leaves only the helper; its caller goes on.
  ASSERT_TRUE(in) << text;
  // Ordered by id, so the last entry holds the highest id, which sets how many records are
  // written.
  std::map<std::uint32_t, DictionaryRecord> records;
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream ss(line);
    // The fields are id, roman, hanji, frequency and faces. A line that ends right at its fourth
    // '|' gives only four, because getline returns no empty last piece, and fails the check below.
    for (std::string f; std::getline(ss, f, '|');) fields.push_back(trim(f));
    ASSERT_EQ(fields.size(), 5u) << line;
    const auto id = static_cast<std::uint32_t>(std::stoul(fields[0]));
    // Lines with the same id share one record: the later roman and frequency win, and the faces of
    // both become keys.
    DictionaryRecord& r = records[id];
    r.roman = fields[1];
    // A dash leaves hanji unset, which is not the same as an empty text.
    if (fields[2] != "-") r.hanji = fields[2];
    r.frequency = static_cast<std::uint32_t>(std::stoul(fields[3]));
    std::stringstream faces(fields[4]);
    for (std::string face; faces >> face;) keys.push_back(dictionary_key(face, id));
  }
  hoana::dictwriter::DictionaryWriter dictionary(1700000000);
  const std::uint32_t last = records.rbegin()->first;
  // The writer numbers records from 1 in the order they are added, so every id up to the last
  // needs a record. For an id without a line, such as 4, records[id] creates an empty one;
  // skipping it would shift all later ids.
  for (std::uint32_t id = 1; id <= last; ++id) ASSERT_EQ(*dictionary.add(records[id]), id);
  ASSERT_TRUE(dictionary.write(dir / "dictionary.bin").has_value());

  // Faces arrive in the order of the fixture lines, while the key set is written in byte order.
  std::sort(keys.begin(), keys.end());
  hoana::dictwriter::KeySetWriter fst;
  for (const std::string& key : keys) ASSERT_TRUE(fst.insert(key).has_value());
  ASSERT_TRUE(fst.write(dir / "dictionary.fst").has_value());
}

class FixtureDictionary : public ::testing::Test {
 protected:
  // The files are written once for the whole suite; each test then opens its own readers on them.
  static void SetUpTestSuite() {
    dir_ = new hoana::lexicon::testing::TempDir();
    build_fixture(SOWLAN_SOURCE_DIR "/engine/lexicon/tests/fixtures/dictionary.txt", dir_->path());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    auto index = PrefixIndex::open(*dir_ / "dictionary.fst");
    // A fatal failure in SetUp keeps the test body from running, so the tests use index_ and
    // dictionary_ without checking them.
    ASSERT_TRUE(index.has_value()) << index.error().describe();
    index_.emplace(std::move(*index));
    auto dictionary = DictionaryReader::open(*dir_ / "dictionary.bin");
    ASSERT_TRUE(dictionary.has_value()) << dictionary.error().describe();
    dictionary_.emplace(std::move(*dictionary));
  }

  static hoana::lexicon::testing::TempDir* dir_;
  std::optional<PrefixIndex> index_;
  std::optional<DictionaryReader> dictionary_;
};
hoana::lexicon::testing::TempDir* FixtureDictionary::dir_ = nullptr;

TEST_F(FixtureDictionary, Lookups) {
  struct Case {
    std::string what;
    Ids got;
    Ids want;
  };
  const PrefixIndex& ix = *index_;
  // Id 256 comes before 2 because its lowest byte is 0. In plain key order longer faces come
  // first, since the 0xFF separator sorts after any letter: tl:ab with id 5 precedes tl:a with ids
  // 3 and 7. Shortest first turns that round and keeps key order within one length.
  const std::vector<Case> cases = {
      {"exact tl:a: the face itself, never tl:ab", ix.lookup_exact("tl:a"), {3, 7}},
      {"exact tl:ab", ix.lookup_exact("tl:ab"), {5}},
      {"exact in little-endian id order", ix.lookup_exact("hanzi:亞"), {256, 2}},
      {"exact poj:a", ix.lookup_exact("poj:a"), {256, 2, 3, 7}},
      {"exact of a namespace alone", ix.lookup_exact("tl:"), {}},
      {"exact of an absent face", ix.lookup_exact("tl:z"), {}},
      {"exact of an empty key", ix.lookup_exact(""), {}},
      {"exact of 0xFF bytes only", ix.lookup_exact("\xFF\xFF"), {}},
      {"prefix tl:a in key order", ix.lookup_prefix("tl:a"), {1, 5, 3, 7}},
      {"prefix hanzi:亞", ix.lookup_prefix("hanzi:亞"), {5, 256, 2}},
      {"prefix of a namespace", ix.lookup_prefix("tl:"), {1, 5, 3, 7}},
      {"prefix absent", ix.lookup_prefix("tl:z"), {}},
      {"prefix empty", ix.lookup_prefix(""), {}},
      {"shortest first, limit 2", ix.lookup_prefix_shortest_first("tl:a", 2), {3, 7}},
      {"shortest first, limit 3", ix.lookup_prefix_shortest_first("tl:a", 3), {3, 7, 5}},
      {"shortest first, all", ix.lookup_prefix_shortest_first("tl:a", 100), {3, 7, 5, 1}},
      {"shortest first, limit 1", ix.lookup_prefix_shortest_first("poj:a", 1), {256}},
      {"shortest first, limit 0", ix.lookup_prefix_shortest_first("tl:a", 0), {}},
      {"shortest first, empty prefix", ix.lookup_prefix_shortest_first("", 5), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.want);
  }
  EXPECT_EQ(ix.key_count(), 14u);
  EXPECT_EQ(ix.version(), 3u);
  EXPECT_TRUE(ix.checksum().has_value());
}

TEST_F(FixtureDictionary, IdsNameTheirRecords) {
  // Both files must number the records alike; an index built with other ids would lead to the
  // wrong words here.
  for (const std::uint32_t id : index_->lookup_exact("hanzi:亞")) {
    const auto record = dictionary_->record(id);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->hanji, "亞");
    EXPECT_EQ(record->roman, "a");
  }
  EXPECT_EQ(dictionary_->record(1)->hanji, std::nullopt);
  EXPECT_EQ(dictionary_->record(4)->roman, "");  // a filler
  EXPECT_EQ(dictionary_->record_count(), 256u);
  EXPECT_EQ(dictionary_->debug_string(),
            "DictionaryReader { record_count: 256, build_timestamp: 1700000000 }");
}

// Takes the keys by value and sorts its own copy, so tests can list them in whatever order reads
// best.
std::vector<std::uint8_t> key_set_of(std::vector<std::string> keys) {
  std::sort(keys.begin(), keys.end());
  auto bytes = hoana::dictwriter::build_key_set(keys);
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or(std::vector<std::uint8_t>{});
}

TEST(PrefixIndexBands, EveryExtensionLengthInOrder) {
  // Key texts extending the prefix by 0 to 40 bytes, through every band and past the last.
  std::vector<std::string> keys;
  Ids want;
  for (std::uint32_t e = 0; e <= 40; ++e) {
    // The key with e extra bytes has id e + 1, so ids in order of length read 1 to 41, and a
    // length that is skipped or repeated shows at once.
    keys.push_back(dictionary_key("tl:a" + std::string(e, 'x'), e + 1));
    want.push_back(e + 1);
  }
  const auto bytes = key_set_of(keys);
  auto index = PrefixIndex::from_bytes(bytes);
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->lookup_prefix_shortest_first("tl:a", 1000), want);
  EXPECT_EQ(index->lookup_prefix_shortest_first("tl:a", 4), Ids(want.begin(), want.begin() + 4));
  Ids in_key_order(want.rbegin(), want.rend());  // 'x' sorts before the separator
  EXPECT_EQ(index->lookup_prefix("tl:a"), in_key_order);
}

TEST(PrefixIndexBands, FirstBandOverTheLimitIsCutInLengthThenKeyOrder) {
  std::vector<std::string> keys;
  Ids short_ids, long_ids;
  for (std::uint32_t id = 1; id <= 300; ++id) {
    keys.push_back(dictionary_key("tl:a", id));
    short_ids.push_back(id);
    keys.push_back(dictionary_key("tl:ab", 300 + id));
    long_ids.push_back(300 + id);
  }
  keys.push_back(dictionary_key("tl:abcdefgh", 999));  // a later band
  // Within one key text, ids come in the order of their little-endian bytes.
  const auto key_order = [](std::uint32_t a, std::uint32_t b) {
    return dictionary_key("", a) < dictionary_key("", b);
  };
  // In this order 256 comes first, then 1, 257, 2, 258 and so on, because the lowest byte is
  // compared first.
  std::sort(short_ids.begin(), short_ids.end(), key_order);
  std::sort(long_ids.begin(), long_ids.end(), key_order);
  // The limit of 500 takes all 300 ids of tl:a and the first 200 of tl:ab. Cutting in plain key
  // order would go wrong, as tl:ab sorts before tl:a with its separator.
  Ids want = short_ids;
  want.insert(want.end(), long_ids.begin(), long_ids.begin() + 200);

  const auto bytes = key_set_of(keys);
  auto index = PrefixIndex::from_bytes(bytes);
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->lookup_prefix_shortest_first("tl:a", 500), want);
}

TEST(PrefixIndexBands, KeyTextsThatAreNotUtf8AreSkippedWithAllTheirIds) {
  const auto bytes = key_set_of({
      dictionary_key("tl:a", 4),
      dictionary_key("tl:a\x80", 6),  // not UTF-8, before the others in key order
      dictionary_key("tl:a\xC3", 2),  // a truncated sequence
      dictionary_key("tl:a\xC3", 3),
      dictionary_key("tl:a\xC3\xA9", 1),  // é
      dictionary_key("tl:b", 5),
  });
  auto index = PrefixIndex::from_bytes(bytes);
  ASSERT_TRUE(index.has_value());
  // Ids 6, 2 and 3 fall out with their texts, and the scan still reaches the valid text with id 1,
  // which shares its first bytes with the truncated one.
  EXPECT_EQ(index->lookup_prefix_shortest_first("tl:a", 10), (Ids{4, 1}));
  EXPECT_EQ(index->lookup_prefix("tl:a"), (Ids{6, 1, 2, 3, 4}));  // no text check here
}

TEST(PrefixIndexBands, PrefixOfFFBytesScansToTheEnd) {
  // The prefix has no successor, so the scan has no upper bound. The second key is the face 0xFF
  // 'x' with id 9; dictionary_key with an empty face supplies just the separator and the id.
  const auto bytes = key_set_of({dictionary_key("tl:a", 1), "\xFFx" + dictionary_key("", 9)});
  auto index = PrefixIndex::from_bytes(bytes);
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->lookup_prefix("\xFF"), Ids{9});
  // The stored face is one byte longer than the one asked for, so the exact lookup finds nothing.
  EXPECT_EQ(index->lookup_exact("\xFF"), Ids{});
}

}  // namespace
