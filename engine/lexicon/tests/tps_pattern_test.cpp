#include "engine/lexicon/tps_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/lexicon/prefix_index.h"
#include "engine/lexicon/syllable_inventory.h"
#include "tools/dictwriter/key_set_writer.h"

namespace hoana::lexicon {
namespace {

using prefix_index::PrefixIndex;
using prefix_index::TpsExactHit;
using prefix_index::TpsPrefixHit;
using syllable_inventory::SyllableInventory;
using tps_pattern::PatternMode;
using tps_pattern::TpsKeyPattern;
using Offsets = std::vector<std::size_t>;

std::vector<std::string> fixture_lines(const char* name) {
  std::ifstream in(std::string(SOWLAN_SOURCE_DIR "/engine/lexicon/tests/fixtures/") + name);
  EXPECT_TRUE(in) << name;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

std::vector<std::uint8_t> key_set_of(std::vector<std::string> keys) {
  std::sort(keys.begin(), keys.end());
  auto bytes = dictwriter::build_key_set(keys);
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or(std::vector<std::uint8_t>{});
}

// Runs the pattern over key as a scan would: false as soon as can_match fails.
bool pattern_matches(const TpsKeyPattern& pattern, std::string_view key) {
  auto state = pattern.start();
  for (const char c : key) {
    state = pattern.accept(state, static_cast<std::uint8_t>(c));
    if (!pattern.can_match(state)) return false;
  }
  return pattern.is_match(state);
}

TEST(TpsKeyPattern, AlternativesOfASlot) {
  struct Case {
    std::string key;
    Offsets restricted;
    std::vector<std::string> alternatives;  // of the first slot
  };
  const Case cases[] = {
      {"ㄅ", {}, {"ㄅ", "ㆴ"}},
      {"ㄅ", {0}, {"ㆴ", "ㄅ"}},
      {"ㆴ", {0}, {"ㆴ"}},
      {"ㄥ", {}, {"ㄫ", "ㆭ", "ㄥ"}},
      {"ㄥ", {0}, {"ㆭ", "ㄥ"}},
      {"ㄫ", {0}, {"ㆭ", "ㄥ", "ㄫ"}},
      {"ㄫˋ", {}, {"ㆭ", "ㄥ", "ㄫ"}},       // before a tone mark, without any offset
      {"ㄫ\u0307", {}, {"ㆭ", "ㄥ", "ㄫ"}},  // the combining dot is a tone mark too
      {"ㄫ", {1}, {"ㄫ", "ㆭ", "ㄥ"}},       // not the start of a character: no restriction
      {"ㄚ", {0}, {"ㄚ"}},
      {"a", {}, {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const TpsKeyPattern pattern(c.key, PatternMode::Exact, c.restricted);
    ASSERT_FALSE(pattern.slots().empty());
    EXPECT_EQ(pattern.slots()[0].alternatives, c.alternatives);
  }
  EXPECT_TRUE(TpsKeyPattern("", PatternMode::Prefix).slots().empty());
}

TEST(TpsKeyPattern, ModesDecideWhatMayFollow) {
  const std::string id = "\xFF\x01\x02\x03\x04";
  struct Case {
    PatternMode mode;
    std::string key;
    bool matches;
  };
  const Case cases[] = {
      {PatternMode::Exact, "ㆴㄚ", true},
      {PatternMode::Exact, "ㄅㄚ", true},
      {PatternMode::Exact, "ㄅㄚx", false},  // one byte longer
      {PatternMode::Exact, "ㄅ", false},
      {PatternMode::Exact, "ㄉㄚ", false},
      {PatternMode::ExactWithId, "ㄅㄚ" + id, true},
      {PatternMode::ExactWithId, "ㆴㄚ" + id, true},
      {PatternMode::ExactWithId, "ㄅㄚ" + id + "\x05", false},  // five bytes after the 0xFF
      {PatternMode::ExactWithId, "ㄅㄚ\xFF\x01\x02\x03", false},
      {PatternMode::ExactWithId, "ㄅㄚ", false},
      {PatternMode::ExactWithId, "ㄅㄚㄚ" + id, false},
      {PatternMode::Prefix, "ㄅㄚ", false},  // needs a byte more
      {PatternMode::Prefix, "ㆴㄚㄚ", true},
      {PatternMode::Prefix, "ㄅㄚ" + id, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " " << c.key);
    EXPECT_EQ(pattern_matches(TpsKeyPattern("ㄅㄚ", c.mode), c.key), c.matches);
  }
  // A pattern without slots: the empty key alone in Exact mode, the separator and id in
  // ExactWithId mode, anything in Prefix mode.
  EXPECT_TRUE(pattern_matches(TpsKeyPattern("", PatternMode::Exact), ""));
  EXPECT_FALSE(pattern_matches(TpsKeyPattern("", PatternMode::Exact), "a"));
  EXPECT_TRUE(pattern_matches(TpsKeyPattern("", PatternMode::ExactWithId), id));
  EXPECT_TRUE(pattern_matches(TpsKeyPattern("", PatternMode::Prefix), "abc"));
}

TEST(TpsKeyPattern, SubstitutionCount) {
  struct Case {
    std::string a, b;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"ㄅㄚ", "ㆴㄚ", 1}, {"ㄅㄚ", "ㄅㄚ", 0},     {"ab", "abc", 0},
      {"", "ㄅ", 0},       {"ㄅㄚㄅ", "ㆴㄚㆴ", 2}, {"tps:ㄅ", "tps:ㆴㄚ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(tps_pattern::substitution_count(c.a, c.b), c.expected);
  }
}

TEST(SyllableInventory, Membership) {
  const auto bytes = key_set_of(fixture_lines("syllables.txt"));
  auto inventory = SyllableInventory::from_bytes(bytes);
  ASSERT_TRUE(inventory.has_value()) << inventory.error().describe();
  const SyllableInventory& inv = *inventory;

  EXPECT_TRUE(inv.contains_in(hoana::phonetics::InputMode::Tl, "pa"));
  EXPECT_TRUE(inv.contains_in(hoana::phonetics::InputMode::Poj, "pa"));
  EXPECT_TRUE(inv.contains_in(hoana::phonetics::InputMode::English,
                              "a"));  // English asks the Tâi-lô namespace
  EXPECT_FALSE(inv.contains_in(hoana::phonetics::InputMode::Poj, "a"));
  EXPECT_TRUE(inv.contains_in(hoana::phonetics::InputMode::Tps, "ㄅㄚ"));
  EXPECT_TRUE(inv.contains_in(hoana::phonetics::InputMode::Tps, ""));  // the bare namespace key
  EXPECT_FALSE(inv.contains_in(hoana::phonetics::InputMode::Tl, "p"));
  EXPECT_TRUE(inv.contains_prefixed("tl:", "pa"));

  struct Case {
    std::string syllable;
    Offsets restricted;
    bool expected;
  };
  const Case cases[] = {
      {"", {}, false},                           // even though tps: is a key
      {"ㄅㄚ", {}, true},   {"ㆴㄚ", {}, true},  // through the pattern: tps:ㄅㄚ
      {"ㆴㄚ", {0}, false},                      // a restricted ㆴ is only ㆴ
      {"ㄧㄅ", {}, true},                        // tps:ㄧㆴ through the pattern
      {"ㄧㄅ", {3}, true},                       // restricted ㄅ still reads as ㆴ
      {"ㄚㆴ", {}, true},                        // tps:ㄚㄅ
      {"ㄚㆴ", {3}, false},                      // restricted: tps:ㄚㄅ no longer matches
      {"ㄚㆴ", {4}, true},                       // inside the character: restricts nothing
      {"ㄚㆴˋ", {}, false},                      // before a tone mark ㆴ is restricted
      {"ㄚㄅˋ", {}, true},                       // stored as typed
      {"ㄉㄚ", {}, false},                       // ambiguous, but no reading matches
      {"ㄚㄚ", {}, false},                       // nothing ambiguous, not stored
      {"ㄅ", {}, false},                         // a prefix of a key is not a key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.syllable);
    EXPECT_EQ(inv.contains_in_tps_readings(c.syllable, c.restricted), c.expected);
  }
}

class TpsLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> keys;
    for (const std::string& line : fixture_lines("tps_keys.txt")) {
      std::istringstream fields(line);
      std::string text;
      std::uint32_t id = 0;
      fields >> text >> id;
      keys.push_back(dictwriter::dictionary_key(text, id));
    }
    bytes_ = key_set_of(keys);
    auto index = PrefixIndex::from_bytes(bytes_);
    ASSERT_TRUE(index.has_value()) << index.error().describe();
    index_.emplace(std::move(*index));
  }

  std::vector<std::uint8_t> bytes_;
  std::optional<PrefixIndex> index_;
};

TEST_F(TpsLookups, ExactFewestSubstitutionsFirst) {
  struct Case {
    std::string key;
    Offsets restricted;
    std::vector<TpsExactHit> expected;
  };
  const std::vector<Case> cases = {
      {"tps:ㄅㄚㄅ",
       {},
       {{"tps:ㄅㄚㄅ", 5, 0}, {"tps:ㄅㄚㆴ", 3, 1}, {"tps:ㄅㄚㆴ", 4, 1}, {"tps:ㆴㄚㆴ", 9, 2}}},
      {"tps:ㆴㄚㆴ",
       {},
       {{"tps:ㆴㄚㆴ", 9, 0}, {"tps:ㄅㄚㆴ", 3, 1}, {"tps:ㄅㄚㆴ", 4, 1}, {"tps:ㄅㄚㄅ", 5, 2}}},
      // The first ㆴ restricted: only keys that keep it.
      {"tps:ㆴㄚㆴ", {4}, {{"tps:ㆴㄚㆴ", 9, 0}}},
      // Nothing ambiguous: the key itself for every id.
      {"tps:ㄚ", {}, {{"tps:ㄚ", 7, 0}}},
      {"tl:pa", {}, {{"tl:pa", 1, 0}}},
      // The tone-marked reading is a key of its own length.
      {"tps:ㆴㄚㄅˋ", {}, {{"tps:ㄅㄚㆴˋ", 6, 2}}},
      {"tps:ㄉㄚ", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(index_->lookup_exact_tps_readings(c.key, c.restricted), c.expected);
  }
}

TEST_F(TpsLookups, PrefixShortestThenFewestSubstitutions) {
  using Hits = std::vector<TpsPrefixHit>;
  const Hits all_pa = {{"tps:ㄅㄚ", 1},   {"tps:ㆴㄚ", 2},   {"tps:ㄅㄚㄅ", 5}, {"tps:ㄅㄚㆴ", 3},
                       {"tps:ㄅㄚㆴ", 4}, {"tps:ㆴㄚㆴ", 9}, {"tps:ㄅㄚㆴˋ", 6}};
  EXPECT_EQ(index_->lookup_prefix_shortest_first_tps_readings("tps:ㄅㄚ", 100), all_pa);
  // The first band already holds two: the scan stops there.
  EXPECT_EQ(index_->lookup_prefix_shortest_first_tps_readings("tps:ㄅㄚ", 2),
            Hits(all_pa.begin(), all_pa.begin() + 2));
  EXPECT_EQ(index_->lookup_prefix_shortest_first_tps_readings("tps:ㄅㄚ", 3),
            Hits(all_pa.begin(), all_pa.begin() + 3));
  // Typed ㆴ: within one length the readings that keep it come first.
  EXPECT_EQ(index_->lookup_prefix_shortest_first_tps_readings("tps:ㆴㄚ", 100),
            (Hits{{"tps:ㆴㄚ", 2},
                  {"tps:ㄅㄚ", 1},
                  {"tps:ㆴㄚㆴ", 9},
                  {"tps:ㄅㄚㄅ", 5},
                  {"tps:ㄅㄚㆴ", 3},
                  {"tps:ㄅㄚㆴ", 4},
                  {"tps:ㄅㄚㆴˋ", 6}}));
  EXPECT_EQ(index_->lookup_prefix_shortest_first_tps_readings("tps:ㄅㄚ", 0), Hits{});
  EXPECT_EQ(index_->lookup_prefix_shortest_first_tps_readings("", 10), Hits{});
  // The abbreviation namespace is another namespace.
  EXPECT_EQ(index_->lookup_prefix_shortest_first_tps_readings("tps:ㄅ", 100).size(), 7u);
}

}  // namespace
}  // namespace hoana::lexicon
