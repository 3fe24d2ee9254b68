// The dictionary set the build tree ships, read back with the engine's readers: what the
// lookups form from typed text finds the everyday words, and the files are what the tool
// gives for these sources.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/lexicon/association_reader.h"
#include "engine/lexicon/dictionary_filters.h"
#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/key_set.h"
#include "engine/lexicon/prefix_index.h"
#include "engine/phonetics/key_family.h"
#include "tools/dictbuild/dictionary_set.h"

namespace hoana::dictbuild {
namespace {

namespace fs = std::filesystem;
using lexicon::dictionary_reader::DictionaryRecord;
using phonetics::key_family::KeyFamily;
using phonetics::key_family::search_key;

const fs::path kSet = fs::path(SOWLAN_BINARY_DIR) / "dictionaries";

// Reads the whole file unchanged: binary mode avoids newline translation and the streambuf
// iterators do not skip whitespace. A file that cannot be opened gives an empty vector, not an
// error.
std::vector<std::uint8_t> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opens the shipped set once for the whole suite and shares the four readers through static
// optionals, which stay empty until SetUpTestSuite has opened all of them. The tests query the
// readers and do not replace them, so they can run in any order.
class RealSet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto index = lexicon::prefix_index::PrefixIndex::open(kSet / kDictionaryFst);
    auto dictionary = lexicon::dictionary_reader::DictionaryReader::open(kSet / kDictionaryBin);
    auto associations =
        lexicon::association_reader::AssociationReader::open(kSet / kAssociationBin);
    auto syllables = lexicon::key_set::KeySet::open(kSet / kSyllablesFst);
    // All four are checked before the first is stored, so either every optional is filled or none
    // is. SetUp relies on this when it looks at index_ alone.
    ASSERT_TRUE(index && dictionary && associations && syllables)
        << "the build tree's dictionary set under " << kSet << " does not open";
    index_.emplace(std::move(*index));
    dictionary_.emplace(std::move(*dictionary));
    associations_.emplace(std::move(*associations));
    syllables_.emplace(std::move(*syllables));
  }
  // Releases the readers when the suite ends instead of leaving them to static destruction.
  static void TearDownTestSuite() {
    index_.reset();
    dictionary_.reset();
    associations_.reset();
    syllables_.reset();
  }
  void SetUp() override {
    // Skips the test when opening failed, as the test bodies dereference the optionals without
    // checking them.
    if (!index_) GTEST_SKIP() << "no dictionary set";
  }

  // Resolves an exact key to its records, in the order the index returns the ids. An id whose
  // record cannot be read is left out without a failure, and an unknown key gives an empty list if
  // the index returns no ids. Callers that need the leading record must rank the result
  // themselves.
  static std::vector<DictionaryRecord> records_of(std::string_view key) {
    std::vector<DictionaryRecord> out;
    for (std::uint32_t id : index_->lookup_exact(key)) {
      if (auto r = dictionary_->record(id)) out.push_back(std::move(*r));
    }
    return out;
  }
  // True if at least one record under the key has both texts, whatever else shares the key. A
  // record without Han text compares as an empty string, and the romanisation must match exactly,
  // with its capitals, hyphens and tone marks.
  static bool finds(std::string_view key, std::string_view hanji, std::string_view roman) {
    return std::ranges::any_of(records_of(key), [&](const DictionaryRecord& r) {
      return r.hanji.value_or("") == hanji && r.roman == roman;
    });
  }

  static inline std::optional<lexicon::prefix_index::PrefixIndex> index_;
  static inline std::optional<lexicon::dictionary_reader::DictionaryReader> dictionary_;
  static inline std::optional<lexicon::association_reader::AssociationReader> associations_;
  static inline std::optional<lexicon::key_set::KeySet> syllables_;
};

// The timestamp is taken from the shipped dictionary and passed back to the builder; a fresh one
// could make the bytes differ even with unchanged sources.
TEST_F(RealSet, IsWhatTheToolBuildsFromTheSources) {
  // The same sources and timestamp give the same bytes, in this process as in the build's.
  auto built = build_dictionary_set(fs::path(SOWLAN_SOURCE_DIR) / "data",
                                    BuildOptions{dictionary_->build_timestamp(), 0});
  ASSERT_TRUE(built) << built.error().describe();
  // Compared inside EXPECT_TRUE so that a mismatch names the file's expression without printing
  // the bytes of both sides.
  EXPECT_TRUE(built->dictionary_fst == file_bytes(kSet / kDictionaryFst));
  EXPECT_TRUE(built->dictionary_bin == file_bytes(kSet / kDictionaryBin));
  EXPECT_TRUE(built->association_bin == file_bytes(kSet / kAssociationBin));
  EXPECT_TRUE(built->syllables_fst == file_bytes(kSet / kSyllablesFst));
}

// Walks the whole dictionary, checking rules that hold for each record and tallying the masks. The
// tallies overlap: a record with source mask 0x5 counts for kautian, ihoana and shared, so they
// need not add up to the record count.
TEST_F(RealSet, RecordsAndKeysPerSource) {
  std::size_t kautian = 0, ihoana = 0, sitbut = 0, dev = 0, shared = 0;
  std::size_t appendix = 0, alt = 0, accent = 0;
  // Record ids start at 1 and the last one equals the record count, hence the inclusive bound.
  for (std::uint32_t id = 1; id <= dictionary_->record_count(); ++id) {
    auto r = dictionary_->record(id);
    ASSERT_TRUE(r) << id;
    ASSERT_FALSE(r->roman.empty()) << id;
    ASSERT_GE(r->syllable_count, 1) << id;
    // The order key must stay below 0xFFFF; that value itself is not allowed in a record.
    ASSERT_LT(r->order_key, 0xFFFF) << id;
    kautian += (r->source_mask & 0x1) != 0;
    ihoana += (r->source_mask & 0x4) != 0;
    sitbut += (r->source_mask & 0x8) != 0;
    dev += (r->source_mask & 0x400) != 0;
    shared += (r->source_mask & 0x1) && (r->source_mask & 0x4);
    // Only kautian records belong to subcollections, and every one to at least one.
    ASSERT_EQ(r->subcollection_mask != 0, (r->source_mask & 0x1) != 0) << id;
    appendix += (r->subcollection_mask & (1u << 11)) != 0;
    alt += (r->subcollection_mask & (1u << 12)) != 0;
    // 0x7FE covers bits 1 to 10, between main at bit 0 and name_appendix at bit 11. A record with
    // several of these bits still adds one.
    accent += (r->subcollection_mask & 0x7FE) != 0;
  }
  // These are floors, not exact totals, so the sources can change somewhat without breaking the
  // test.
  EXPECT_GT(dictionary_->record_count(), 50000u);
  EXPECT_GT(kautian, 28000u);
  EXPECT_GT(ihoana, 17000u);
  EXPECT_GT(sitbut, 1400u);
  EXPECT_GT(dev, 5000u);
  EXPECT_GT(shared, 2000u);  // words both dictionaries have are one record
  EXPECT_GT(appendix, 1000u);
  EXPECT_GT(alt, 1000u);
  EXPECT_GT(accent, 300u);
  // Roughly ten faces a record: numbered and toneless in three scripts, initials, Han text.
  EXPECT_GT(index_->key_count(), 8 * std::uint64_t{dictionary_->record_count()});
  EXPECT_GT(syllables_->key_count(), 20000u);
}

// Different spellings must reach the same record: numbered or marked tones, no tones, capitals and
// hyphens, and three scripts. The expected romanisation is the same whatever family the key
// belongs to, so chia̍h still finds tsia̍h. Abbreviation keys join the initials of the syllables
// in their own script: tsa-bóo is ts + b, giving tsb, and chb in the poj family.
TEST_F(RealSet, EverydayWordsUnderTheKeysTheLookupsForm) {
  // The key is an owned string, so what search_key produces stays valid after the array is
  // initialised.
  struct Case {
    std::string key;
    const char* hanji;
    const char* roman;
  };
  const Case cases[] = {
      {search_key(KeyFamily::Tl, "tsiah8"), "食", "tsia̍h"},
      {search_key(KeyFamily::Tl, "tsia̍h"), "食", "tsia̍h"},
      {search_key(KeyFamily::Tl, "tsiah"), "食", "tsia̍h"},  // toneless
      {search_key(KeyFamily::Tl, "Tsia̍h-pn̄g"), "食飯", "tsia̍h-pn̄g"},
      {search_key(KeyFamily::Tl, "tsiahpng"), "食飯", "tsia̍h-pn̄g"},
      {search_key(KeyFamily::Poj, "chia̍h"), "食", "tsia̍h"},
      {search_key(KeyFamily::Poj, "chiah"), "食", "tsia̍h"},
      {search_key(KeyFamily::Poj, "hō͘"), "雨", "hōo"},
      {search_key(KeyFamily::Tps, "ㄐㄧㄚㆷ˙"), "食", "tsia̍h"},
      {search_key(KeyFamily::Tps, "ㄐㄧㄚㆷ"), "食", "tsia̍h"},
      {"tl-abbrev:tsb", "查某", "tsa-bóo"},
      {"poj-abbrev:chb", "查某", "tsa-bóo"},
      {"tps-abbrev:ㄗㆠ", "查某", "tsa-bóo"},
      {"tl-abbrev:thk", "頭家", "thâu-ke"},
      {"hanzi:食", "食", "tsia̍h"},
      {"hanzi:臺北", "臺北", "Tâi-pak"},
      {search_key(KeyFamily::Tl, "tai5pak4"), "臺北", "Tâi-pak"},
      {"tl:hoonn", "好", "hònn"},
      {"tl:hoonn3", "好", "hònn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(finds(c.key, c.hanji, c.roman));
  }
}

TEST_F(RealSet, TheCommonestWordOfAReadingLeads) {
  for (std::string_view key : {"tl:tsiah8", "tl:lang5", "tl:gua2"}) {
    SCOPED_TRACE(key);
    std::vector<DictionaryRecord> found = records_of(key);
    ASSERT_FALSE(found.empty());
    // Ranks by the smallest order key, then by the highest frequency, which is negated to suit
    // min_element: (3, -50) comes before (3, -20), and both before (4, -900). The cast precedes
    // the negation because negating an unsigned value would wrap round.
    const auto first = std::ranges::min_element(found, {}, [](const DictionaryRecord& r) {
      return std::pair(r.order_key, -static_cast<std::int64_t>(r.frequency));
    });
    const auto commonest = std::ranges::max_element(found, {}, &DictionaryRecord::frequency);
    // Compares frequencies rather than records, since two records may tie for the highest.
    EXPECT_EQ(first->frequency, commonest->frequency);
    // If every frequency were zero, the comparison above would pass without showing anything.
    EXPECT_GT(first->frequency, 0u);
  }
}

// Unlike the test before it, this one filters the records first, so a word has to lead only among
// those the default switches let through. The ranking is the same, but here the Han text of the
// winner is checked.
TEST_F(RealSet, EverydayWordsLeadTheirReadingsUnderTheDefaultSwitches) {
  // Toned and toneless; the phrases of the corpus must not push these down.
  struct Case {
    std::string_view key;
    std::string_view hanji;
  };
  const Case cases[] = {
      {"tl:tai5uan5", "臺灣"}, {"tl:taiuan", "臺灣"}, {"tl:tsiah8png7", "食飯"},
      {"tl:tsiahpng", "食飯"}, {"tl:ho2", "好"},      {"tl:gua2", "我"},
      {"tl:gua", "我"},        {"tl:li2", "你"},      {"tl:li", "你"},
      {"tl:tsa1boo2", "查某"}, {"tl:tsaboo", "查某"},
  };
  const std::uint32_t defaults = lexicon::dictionary_filters::default_filter_bitmask();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<DictionaryRecord> shown;
    // The loop owns the temporary list for its whole run, so records can be moved out of it.
    for (DictionaryRecord& r : records_of(c.key)) {
      if (lexicon::dictionary_filters::record_source_test(defaults, r.source_mask,
                                                          r.subcollection_mask)) {
        shown.push_back(std::move(r));
      }
    }
    ASSERT_FALSE(shown.empty());
    const auto first = std::ranges::min_element(shown, {}, [](const DictionaryRecord& r) {
      return std::pair(r.order_key, -static_cast<std::int64_t>(r.frequency));
    });
    EXPECT_EQ(first->hanji.value_or(""), c.hanji) << first->roman;
  }
}

// Compares the complete mask, so an extra bit fails as surely as a missing one: 可 read khónn must
// have exactly bits 1 and 12, which is 0x1002. The romanisation is needed because a hanzi: key
// returns every reading of the text.
TEST_F(RealSet, SubcollectionBits) {
  struct Case {
    const char* key;
    const char* roman;
    std::uint16_t bits;
  };
  const Case cases[] = {
      {"hanzi:食", "tsia̍h", 1u << 0},                   // main
      {"hanzi:十二指腸", "tsa̍p-lī-tsí-tn̂g", 1u << 12},  // alt_reading
      {"hanzi:陳", "Tân", 1u << 11},                    // name_appendix (surnames)
      {"hanzi:臺北", "Tâi-pak", 1u << 11},              // name_appendix (places)
      {"hanzi:可", "khónn", (1u << 1) | (1u << 12)},    // accent_lukang, also alt_reading
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::optional<DictionaryRecord> found;
    for (DictionaryRecord& r : records_of(c.key)) {
      // There is no break, so the last record with this romanisation is the one checked.
      if (r.roman == c.roman) found = std::move(r);
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->subcollection_mask, c.bits);
    EXPECT_TRUE(found->source_mask & 0x1);
  }
}

TEST_F(RealSet, SyllablesOfCommonReadingsInEveryScript) {
  for (std::string_view key :
       {"tl:tsiah",     "tl:tsiah8", "tl:png7",    "tl:lang",    "tl:lang5", "tl:hoonn",
        "tl:tsiann",    "poj:chiah", "poj:chiah8", "poj:chhinn", "poj:hoo7", "poj:eng",
        "tps:ㄐㄧㄚㆷ", "tl:pia",    "tl:pann5",   "tl:piong",
        "poj:pia3",  // syllables no word reads
        "tps:ㄐㄧㄚㆷ̇", "tps:ㄌㄤˊ", "tps:ㄌㄤ",   "tps:ㄐㄧㆩ"}) {
    // This asks for the whole key, not a prefix: tl:tsiah must be present while the bare tl: below
    // must be absent. Toned and toneless forms are separate keys.
    EXPECT_TRUE(syllables_->contains(key)) << key;
  }
  // Pe̍h-ōe-jī spellings stay out of tl:, Tâi-lô ones out of poj:, and nothing has a tail.
  for (std::string_view key : {"tl:chiah", "tl:eng", "poj:tsiah", "tl:tsiah-", "tl:"}) {
    EXPECT_FALSE(syllables_->contains(key)) << key;
  }
}

TEST_F(RealSet, AssociationsOfAFrequentPair) {
  // The first value uses the same source bits as a record's source_mask, here kautian.
  const lexicon::association_reader::AssociationFilter kautian{0x1, false};
  auto next = associations_->lookup(lexicon::association_reader::word_key("的", "ê"), 64, kautian);
  ASSERT_FALSE(next.empty());
  // Highest score first; equal scores may follow each other.
  EXPECT_TRUE(std::ranges::is_sorted(next, std::greater<>{},
                                     &lexicon::association_reader::AssociationEntry::score));
  // Searches the whole result, so the word may stand at any position in it. The next check must
  // stop the test when it is missing, as the end iterator cannot be dereferenced.
  const auto people = std::ranges::find_if(next, [](const auto& e) { return e.word == "民眾"; });
  ASSERT_NE(people, next.end());
  EXPECT_EQ(people->reading, "bîn-tsiòng");
  EXPECT_GT(people->score, 50u);
  // The fallback on the last character of a word.
  EXPECT_FALSE(associations_->lookup("的", 8, kautian).empty());
  // The sources of either word: 的 is kautian's, so its entries show with kautian on, and none
  // with plant names alone, which hold neither 的 nor its common continuations.
  EXPECT_TRUE(
      associations_->lookup(lexicon::association_reader::word_key("的", "ê"), 64, {0x8, false})
          .empty());
}

}  // namespace
}  // namespace hoana::dictbuild
