// The conversion of phonetic-symbol input: its pieces, the edits it survives, the reuse between
// keys, and the span-lookup cache against a fresh conversion.
#include "engine/composing/conversion.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/composing/engine.h"
#include "engine/composing/kept/conversion_lookups.h"
#include "engine/composing/tests/continuous_fixture.h"
#include "engine/composing/tests/key_script.h"
#include "engine/composing/transition.h"
#include "engine/lexicon/handle.h"
#include "engine/phonetics/unicode.h"
#include "protos/common.pb.h"

namespace hoana::composing::conversion {
namespace {

using Positions = std::vector<std::size_t>;

ConvertedSegment segment(std::string display, std::size_t start, std::size_t end) {
  return {std::move(display), "", std::nullopt, start, end, 1};
}

void install(const std::filesystem::path& dir) {
  lexicon::paths::LexiconPaths paths;
  paths.trie = dir / "dictionary.fst";
  paths.dictionary_bin = dir / "dictionary.bin";
  paths.association_bin = dir / "association.bin";
  paths.syllable_inventory = dir / "syllables.fst";
  const auto installed = lexicon::handle::EngineHandle::install(paths);
  ASSERT_TRUE(installed.has_value()) << installed.error().describe();
}

engine::AppConfig converting() {
  engine::AppConfig config;
  config.set_input_mode("tps");
  config.mutable_hanji_conversion();
  return config;
}

// Counts the conversions that looked anything up.
class CountingFrequency : public ConversionFrequency {
 public:
  ranking::score::FrequencyMap rows_for_words(std::span<const std::string> words) override {
    ++calls;
    last_words.assign(words.begin(), words.end());
    return {};
  }
  std::uint64_t now_ms() override { return 1; }
  int calls = 0;
  std::vector<std::string> last_words;
};

std::vector<std::string> symbols_of(std::string_view keys) {
  std::vector<std::string> out;
  for (auto [cp, offset, length] : phonetics::unicode::code_points(keys)) {
    out.emplace_back(keys.substr(offset, length));
  }
  return out;
}

// Calls check with each text the scripts' symbols make, typed one after another.
template <typename Check>
void each_typed(std::span<const std::string> scripts, Check check) {
  for (const std::string& keys : scripts) {
    std::string raw;
    for (const std::string& key : symbols_of(keys)) {
      raw += key;
      SCOPED_TRACE(raw);
      check(raw);
    }
  }
}

TEST(Conversion, PiecesAndEdits) {
  Conversion none;
  EXPECT_EQ(none.closed_end(), 0U);
  // A gap before a segment and the rest after it become raw pieces without spaces.
  Conversion gap{{segment("乙", 4, 7)}, 0xFFFFFFFF};
  const std::vector<ConvertedSegment> pieces = gap.pieces_before("ab cdefgh", 9);
  ASSERT_EQ(pieces.size(), 3U);
  EXPECT_EQ(pieces[0].display, "abc");
  EXPECT_EQ(pieces[1].display, "乙");
  EXPECT_EQ(pieces[2].display, "gh");
  EXPECT_EQ(pieces[2].start, 7U);
  // An edit inside the second of three segments drops only it; the third moves by the change.
  const std::vector<ConvertedSegment> three = {segment("甲", 0, 3), segment("乙", 3, 6),
                                               segment("丙", 6, 9)};
  const std::vector<ConvertedSegment> kept = words_outside_the_edit(three, 4, 5, 7);
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_EQ(kept[0], three[0]);
  EXPECT_EQ(kept[1].start, 8U);
  EXPECT_EQ(kept[1].end, 11U);
  EXPECT_EQ(words_outside_the_edit(three, 4, 5, 4).back().start, 5U);
}

TEST(Conversion, ClosingEnds) {
  const auto& inventory = testing::continuous_fixture().syllables;
  // A typed space closes the syllable before it, the space included.
  const Positions spaced = closing_ends("ㄐㄧㄚ ㄅㆭ˫", inventory);
  EXPECT_NE(std::find(spaced.begin(), spaced.end(), 10U), spaced.end());
  EXPECT_NE(std::find(spaced.begin(), spaced.end(), 18U), spaced.end());
  // A tone mark closes a syllable; an open one does not.
  const Positions marked = closing_ends("ㄐㄧㄚㆷ˙ㄅ", inventory);
  EXPECT_EQ(marked, Positions{14});
  EXPECT_TRUE(closing_ends("ㄐㄧㄚ", inventory).empty());
  EXPECT_TRUE(closing_ends("abc", inventory).empty());
}

TEST(Conversion, FixtureWords) {
  install(testing::continuous_fixture_dir());
  const auto converted = convert("ㄐㄧㄚ ㄅㆭ˫", 18, 0xFFFFFFFF, nullptr);
  ASSERT_TRUE(converted);
  ASSERT_FALSE(converted->empty());
  EXPECT_EQ(converted->back().end, 18U);
  // The segment before a typed space ends after it.
  const auto closed = convert("ㄐㄧㄚㆷ˙ ㄅ", 15, 0xFFFFFFFF, nullptr);
  ASSERT_TRUE(closed);
  ASSERT_EQ(closed->size(), 1U);
  EXPECT_EQ((*closed)[0].display, "食");
  EXPECT_EQ((*closed)[0].end, 15U);
  EXPECT_FALSE(convert("ㄐㄧㄚ", std::nullopt, 0xFFFFFFFF, nullptr));
  // Every source off: nothing matches and the symbols show as typed.
  const auto off = convert("ㄐㄧㄚㆷ˙", 14, 0, nullptr);
  ASSERT_TRUE(off);
  EXPECT_EQ((*off)[0].display, "ㄐㄧㄚㆷ˙");
  EXPECT_EQ((*off)[0].hanji, std::nullopt);
}

TEST(Conversion, ASymbolAfterAClosedSyllableWalksNothing) {
  install(testing::continuous_fixture_dir());
  api::Engine engine;
  CountingFrequency frequency;
  const engine::AppConfig config = converting();
  for (const std::string& key : symbols_of("ㄐㄧㄚㆷ˙")) {
    engine.apply_ranked(api::intent::TpsKey{key}, config, &frequency);
  }
  EXPECT_EQ(frequency.calls, 1);
  ASSERT_TRUE(engine.state()->conversion);
  EXPECT_EQ(engine.state()->conversion->segments[0].display, "食");
  engine.apply_ranked(api::intent::TpsKey{"ㄅ"}, config, &frequency);
  engine.apply_ranked(api::intent::TpsKey{"ㆭ"}, config, &frequency);
  EXPECT_EQ(frequency.calls, 1);
  engine.apply_ranked(api::intent::TpsKey{"˫"}, config, &frequency);
  EXPECT_EQ(frequency.calls, 2);
  EXPECT_EQ(engine.snapshot(config).preedit().display_text(), "食飯");
}

// The cache kept across keys answers what a conversion without it answers, key after key.
TEST(Conversion, CacheAnswersAsAFreshConversion) {
  install(SOWLAN_BINARY_DIR "/dictionaries");
  const std::string scripts[] = {"ㄐㄧㄚㆷ˙ㄅㆭ˫", "ㄐㄧㄚㄏ˙ㄅㆭ˫", "ㄍㄚˋ ㄌㄧ˫ ㄎㄨㆤ˫",
                                 "ㄐㄧㄚㆷ˙ ㄅㆭ˫ㆠㄜ˫"};
  kept::ConversionLookups cache;
  CountingFrequency counted;
  each_typed(scripts, [&](const std::string& raw) {
    for (const std::uint32_t mask : {0xFFFFFFFFU, 0x1U}) {
      EXPECT_EQ(convert(raw, raw.size(), mask, &counted, &cache),
                convert(raw, raw.size(), mask, &counted, nullptr));
    }
  });
}

// Usage rows for about a third of the words asked for, with counts large enough to reorder
// their spans; which third moves on with `shift`, as words learned between keys would.
class ShiftingFrequency : public ConversionFrequency {
 public:
  ranking::score::FrequencyMap rows_for_words(std::span<const std::string> words) override {
    ranking::score::FrequencyMap rows;
    for (const std::string& word : words) {
      const std::size_t pick = std::hash<std::string>{}(word) + shift;
      if (pick % 3 == 0) rows.insert(word, "", {static_cast<std::int32_t>(40 + pick % 50), 1});
    }
    return rows;
  }
  std::uint64_t now_ms() override { return 1000; }
  std::size_t shift = 0;
};

// The spans whose words a change of rows reaches are ranked again, the others stand.
TEST(Conversion, CacheAnswersAsAFreshConversionWhileTheRowsChange) {
  install(SOWLAN_BINARY_DIR "/dictionaries");
  const std::string scripts[] = {"ㄐㄧㄚㆷ˙ㄅㆭ˫", "ㄍㄚˋ ㄌㄧ˫ ㄎㄨㆤ˫",
                                 "ㄍㄧㄣ ㄚˋ ㄐㄧㆷ˙ ㄊㄧ ㄎㄧˋ ㄐㄧㄣ ㄏㄜˋ"};
  kept::ConversionLookups cache;
  ShiftingFrequency shifting;
  each_typed(scripts, [&](const std::string& raw) {
    ++shifting.shift;
    EXPECT_EQ(convert(raw, raw.size(), 0xFFFFFFFFU, &shifting, &cache),
              convert(raw, raw.size(), 0xFFFFFFFFU, &shifting, nullptr));
  });
}

}  // namespace
}  // namespace hoana::composing::conversion

namespace hoana::composing::conversion {
namespace {

TEST(Conversion, PhoneticScriptOnTheShippedDictionaries) {
  install(SOWLAN_BINARY_DIR "/dictionaries");
  testing::run_key_script(SOWLAN_SOURCE_DIR "/engine/composing/tests/scripts/phonetic.keys");
}

}  // namespace
}  // namespace hoana::composing::conversion
