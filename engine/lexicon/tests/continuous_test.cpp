#include "engine/lexicon/continuous.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/lexicon/dictionary_filters.h"
#include "engine/lexicon/tests/continuous_fixture.h"

namespace {

using hoana::phonetics::InputMode;
using hoana::ranking::sort_key::CandidateKind;

using hoana::lexicon::continuous::ContinuousFetchCtx;
using hoana::lexicon::continuous::CustomEntry;
using hoana::lexicon::continuous::LearnedEntry;
using hoana::lexicon::continuous::RawCandidate;
using hoana::lexicon::continuous::SpanKey;
using hoana::lexicon::continuous::TonePin;
using hoana::lexicon::testing::FetchCtxParts;
using hoana::lexicon::testing::FixtureLexicon;
using hoana::lexicon::testing::FixtureWord;
namespace continuous = hoana::lexicon::continuous;
namespace filters = hoana::lexicon::dictionary_filters;
using Words = std::vector<std::string>;

constexpr std::int64_t kNow = 1'700'000'000'000;
constexpr std::uint32_t kKautian = 0x1;
constexpr std::uint32_t kHoanatv = 0x2;
// A pin that no reading passes.
const TonePin kRejectAll(TonePin::Latin{"x", {}, {}, InputMode::Tps});

Words displayed(const std::vector<RawCandidate>& list) {
  Words words;
  for (const RawCandidate& c : list) words.push_back(c.display_text + (c.is_custom ? "*" : ""));
  return words;
}

class Continuous : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    lexicon_ = std::make_unique<FixtureLexicon>(hoana::lexicon::testing::read_fixture_words(
        SOWLAN_SOURCE_DIR "/engine/lexicon/tests/fixtures/continuous.txt"));
  }
  static void TearDownTestSuite() { lexicon_.reset(); }

  ContinuousFetchCtx ctx() const { return parts_.ctx(*lexicon_, kNow); }

  Words homophones(std::string_view key, const ContinuousFetchCtx& c) const {
    return continuous::homophone_words_for_key(key, {}, TonePin(), 0, 5, c);
  }

  static std::unique_ptr<FixtureLexicon> lexicon_;
  FetchCtxParts parts_;
};
std::unique_ptr<FixtureLexicon> Continuous::lexicon_;

TEST_F(Continuous, RecordSourceTest) {
  struct Case {
    std::string what;
    std::uint32_t bitmask;
    Words words;
  };
  const std::vector<Case> cases = {
      {"every source: variant and khiin too", filters::kAllSources, {"食", "食", "即", "喫"}},
      {"kautian and hoanatv", kKautian | kHoanatv, {"食", "食"}},
      {"with variant spellings", kKautian | kHoanatv | filters::kVariantBit, {"食", "食", "即"}},
      {"with khiin", kKautian | filters::kKhiinBit, {"食", "喫"}},
      {"hoanatv: variant spellings stay hidden", kHoanatv, {"食"}},
      {"nothing enabled", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContinuousFetchCtx context = ctx();
    context.enabled_sources_bitmask = c.bitmask;
    EXPECT_EQ(homophones("tl:tsiah8", context), c.words);
  }
}

TEST_F(Continuous, SourceFlagsAfterTheSubcollectionFilter) {
  const auto flags_of = [&](std::string_view key, std::uint32_t bitmask) {
    ContinuousFetchCtx context = ctx();
    context.enabled_sources_bitmask = bitmask;
    const SpanKey keys[] = {{key, 0, 5}};
    std::vector<int> flags;
    for (const RawCandidate& c :
         continuous::fetch_candidates_for_keys_with_barriers(keys, {}, {}, 5, context)) {
      flags.push_back(c.source_flags);
    }
    return flags;
  };
  const std::uint32_t first_subcollection =
      filters::kSubcollectionFilterBit | filters::kMainCollectionBit;
  // Every source: kautian keeps its bit only inside some subcollection.
  EXPECT_EQ(flags_of("tl:tsiap4", filters::kAllSources), std::vector<int>{0x2});
  EXPECT_EQ(flags_of("tl:tsiann5", filters::kAllSources), std::vector<int>{0x1});
  // Only the first subcollection: 成 (second subcollection, kautian only) is hidden, 接 (also
  // hoanatv's) stays without its kautian bit.
  EXPECT_EQ(flags_of("tl:tsiann5", kKautian | first_subcollection), std::vector<int>{});
  EXPECT_EQ(flags_of("tl:tsiap4", kKautian | kHoanatv | first_subcollection),
            std::vector<int>{0x2});
  EXPECT_EQ(flags_of("tl:tsiap4", kKautian | first_subcollection), std::vector<int>{});
}

TEST_F(Continuous, FetchCandidatesForKeys) {
  // The input tsiahpng: its one-syllable key and its whole key.
  const SpanKey keys[] = {{"tl:tsiah", 0, 5}, {"tl:tsiahpng", 0, 8}};
  const ContinuousFetchCtx context = ctx();
  // The whole-input word first; then by order key; the hoanatv 食 gives way to kautian's.
  EXPECT_EQ(
      displayed(continuous::fetch_candidates_for_keys_with_barriers(keys, {}, {}, 8, context)),
      (Words{"食飯", "食", "才", "即", "喫"}));
  // Target end 5: the one-syllable words come first.
  EXPECT_EQ(
      displayed(continuous::fetch_candidates_for_keys_with_barriers(keys, {}, {}, 5, context)),
      (Words{"食", "才", "即", "喫", "食飯"}));
  // Keys beyond the pins are free.
  const TonePin first_only[] = {kRejectAll};
  EXPECT_EQ(displayed(continuous::fetch_candidates_for_keys_with_barriers(keys, {}, first_only, 8,
                                                                          context)),
            (Words{"食飯"}));
  const TonePin both[] = {kRejectAll, kRejectAll};
  EXPECT_EQ(
      displayed(continuous::fetch_candidates_for_keys_with_barriers(keys, {}, both, 8, context)),
      Words{});
  EXPECT_EQ(displayed(continuous::fetch_candidates_for_keys_with_barriers({}, {}, {}, 8, context)),
            Words{});
}

TEST_F(Continuous, FetchCandidatesWithTypedTonesAndUserWords) {
  // tsiah8pa: the typed tone 8 admits 食飽 and would reject a tone-4 first syllable.
  const SpanKey keys[] = {{"tl:tsiahpa", 0, 8}};
  const TonePin typed8[] = {TonePin(TonePin::Latin{"tsiah8pa", {}, {}, InputMode::Tl})};
  const TonePin typed4[] = {TonePin(TonePin::Latin{"tsiah4pa", {}, {}, InputMode::Tl})};
  EXPECT_EQ(
      displayed(continuous::fetch_candidates_for_keys_with_barriers(keys, {}, typed8, 8, ctx())),
      Words{"食飽"});
  EXPECT_EQ(
      displayed(continuous::fetch_candidates_for_keys_with_barriers(keys, {}, typed4, 8, ctx())),
      Words{});

  // A custom word typed exactly, and a learned phrase, join the list before the dictionary's.
  parts_.custom = {{"tsia\u030Dh-p\u00E1", "食飽"}, {"tsia\u030Dh-pa\u030Dh", "食百"}};
  parts_.learned = {{"食爸", "tsia\u030Dh-p\u0113"}};
  ContinuousFetchCtx context = ctx();
  context.custom_query_key = "tl:tsiahpa";
  EXPECT_EQ(
      displayed(continuous::fetch_candidates_for_keys_with_barriers(keys, {}, {}, 8, context)),
      (Words{"食飽*", "食爸"}));
  // Custom entries alone are enough to look.
  EXPECT_EQ(displayed(continuous::fetch_candidates_for_keys_with_barriers({}, {}, {}, 8, context)),
            (Words{"食飽*", "食爸"}));
}

TEST_F(Continuous, BestCandidate) {
  const auto best = [&](std::string_view key, const ContinuousFetchCtx& context,
                        std::span<const LearnedEntry* const> learned = {},
                        std::span<const CustomEntry* const> custom = {}) {
    return continuous::best_candidate_for_key_with_barriers({key, 0, 5}, {}, TonePin(),
                                                            {custom, learned}, context);
  };
  auto found = best("tl:tsiah", ctx());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->candidate.display_text, "食");
  EXPECT_EQ(found->candidate.source_flags, kKautian);
  EXPECT_EQ(found->best_order_key, 10);

  EXPECT_FALSE(best("tl:tsiahx", ctx()));

  const LearnedEntry phrase{"食飯", "tsia\u030Dh-pn\u0304g"};
  const LearnedEntry* learned[] = {&phrase};
  found = best("tl:tsiahx", ctx(), learned);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->candidate.display_text, "食飯");
  EXPECT_EQ(found->best_order_key, 0xFFFF);

  // A word the user chose wins; the order key reported is still the dictionary's best.
  parts_.frequencies.insert("才", "tsiah", {3, kNow});
  found = best("tl:tsiah", ctx());
  EXPECT_EQ(found->candidate.display_text, "才");
  EXPECT_EQ(found->best_order_key, 10);
  parts_.frequencies = {};

  // The context picks among words of the best one's length only: 食飯 (two syllables, rank 0)
  // cannot take the edge, 即 (one syllable, rank 1) can.
  parts_.context_ranks.insert("食飯", "tsia\u030Dh-pn\u0304g", 0);
  EXPECT_EQ(best("tl:tsiah", ctx(), learned)->candidate.display_text, "食");
  parts_.context_ranks.insert("即", "tsia\u030Dh", 1);
  EXPECT_EQ(best("tl:tsiah", ctx(), learned)->candidate.display_text, "即");

  // Custom entries matched to the span replace the dictionary word they spell.
  const CustomEntry mine{"tsia\u030Dh", "食"};
  const CustomEntry* custom[] = {&mine};
  parts_.context_ranks = {};
  found = best("tl:tsiah", ctx(), {}, custom);
  EXPECT_EQ(found->candidate.display_text, "食");
  EXPECT_TRUE(found->candidate.is_custom);
  EXPECT_EQ(found->best_order_key, 10);
}

TEST_F(Continuous, PhoneticSymbolKeys) {
  // ㄏ typed where the reading closes with ㆷ: the ambiguous key finds the readings.
  EXPECT_EQ(homophones("tps:ㄐㄧㄚㄏ", ctx()), (Words{"食", "食", "才", "即", "喫"}));
  // With the tone-8 mark only the tone-8 readings.
  EXPECT_EQ(homophones("tps:ㄐㄧㄚㆷ\u0307", ctx()), (Words{"食", "食", "即", "喫"}));
  // A pin on the typed key: the syllable must close with tone 4.
  const TonePin unmarked(
      TonePin::Symbols{"tps:ㄐㄧㄚㄏ", {{12, continuous::ToneRequirement::unmarked()}}});
  EXPECT_EQ(continuous::homophone_words_for_key("tps:ㄐㄧㄚㄏ", {}, unmarked, 0, 5, ctx()),
            Words{"才"});
}

TEST_F(Continuous, Abbreviations) {
  EXPECT_EQ(displayed(continuous::fetch_abbrev_candidates("tl-abbrev:tsp", 3, ctx())),
            (Words{"食飯", "查埔", "食飽"}));
  EXPECT_EQ(displayed(continuous::fetch_abbrev_candidates("poj-abbrev:chp", 3, ctx())),
            (Words{"食飯", "查埔", "食飽"}));
  // 食飯 of kautian and of hoanatv is one word, shown as kautian's.
  const auto twice = continuous::fetch_abbrev_candidates("tl-abbrev:tsp", 3, ctx());
  ASSERT_EQ(twice.size(), 3u);
  EXPECT_EQ(twice.front().source_flags, kKautian);
  parts_.custom = {{"ts\u00ED-p\u00E2i", "紙牌"}, {"a-pa", "阿爸"}, {"tsí", "紙"}};
  ContinuousFetchCtx context = ctx();
  const auto list = continuous::fetch_abbrev_candidates("tl-abbrev:tsp", 3, context);
  EXPECT_EQ(displayed(list), (Words{"紙牌*", "食飯", "查埔", "食飽"}));
  for (const RawCandidate& c : list) {
    EXPECT_EQ(c.kind, CandidateKind::Abbreviation);
    EXPECT_EQ(c.span_start, 0u);
    EXPECT_EQ(c.span_end, 3u);
  }
  // The whole-input pin filters custom entries, never dictionary words.
  context.tone_pin = kRejectAll;
  EXPECT_EQ(displayed(continuous::fetch_abbrev_candidates("tl-abbrev:tsp", 3, context)),
            (Words{"食飯", "查埔", "食飽"}));
  EXPECT_EQ(displayed(continuous::fetch_abbrev_candidates("tl:tsp", 3, context)), Words{});
}

TEST_F(Continuous, PartialPrefix) {
  struct Case {
    std::string key;
    Words words;
  };
  // A word is offered when the typed text stops inside its last syllable.
  const std::vector<Case> cases = {
      {"tl:tsiahp", {"食飯", "食飽"}},
      {"tl:tsiah", {"食", "才", "即", "喫"}},
      {"tl:tsi", {"食", "成", "接", "才", "即", "喫"}},
      {"tl:tsiann", {"成"}},
      {"tl:tsiah8p", {"食飯", "食飽"}},
      {"poj:chiahp", {"食飯", "食飽"}},
      {"tps:ㄐㄧㄚ", {"食", "接", "才", "即", "喫"}},
      {"tps:ㄐㄧㄚㆷㄅ", {"食飯", "食飽"}},
      {"tl:x", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const SpanKey key{c.key, 0, 9};
    const auto list = continuous::fetch_partial_prefix_candidates(key, 9, ctx());
    EXPECT_EQ(displayed(list), c.words);
    for (const RawCandidate& r : list) EXPECT_EQ(r.kind, CandidateKind::PartialPrefix);
  }
  // The whole-input pin applies to every dictionary word.
  ContinuousFetchCtx context = ctx();
  context.tone_pin = TonePin(TonePin::Latin{"tsiahp", {}, {}, InputMode::Tl});
  EXPECT_EQ(displayed(continuous::fetch_partial_prefix_candidates({"tl:tsiahp", 0, 6}, 6, context)),
            (Words{"食飯", "食飽"}));
  context.tone_pin = kRejectAll;
  EXPECT_EQ(displayed(continuous::fetch_partial_prefix_candidates({"tl:tsiahp", 0, 6}, 6, context)),
            Words{});
}

TEST_F(Continuous, PartialPrefixOffersPartlyTypedCustomWords) {
  parts_.custom = {{"tsia\u030Dh-pn\u0304g", "食飯"}, {"tsia\u030Dh-tshài", "食菜"}};
  const auto context = ctx();
  EXPECT_EQ(displayed(continuous::fetch_partial_prefix_candidates({"tl:tsiahp", 0, 6}, 6, context)),
            (Words{"食飯*", "食飽"}));
  EXPECT_EQ(displayed(continuous::fetch_partial_prefix_candidates({"tl:tsiaht", 0, 6}, 6, context)),
            (Words{"食菜*", "食茶"}));
  // An empty key with custom entries looks up nothing and matches no custom entry.
  EXPECT_EQ(displayed(continuous::fetch_partial_prefix_candidates({"", 0, 0}, 0, context)),
            Words{});
}

TEST(PartialPrefixLimits, AtMost30OrAtMost500DictionaryWords) {
  // 600 made-up one-syllable readings k + two letters, each under its own toneless key.
  std::vector<FixtureWord> words;
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z' && words.size() < 600; ++b) {
      words.push_back({std::string("k") + a + b, "字", 1, 1, 0x1, 0x1});
    }
  }
  const FixtureLexicon lexicon(words);
  FetchCtxParts parts;
  parts.custom = {{"kzzz", "字"}};
  const auto context = parts.ctx(lexicon, kNow);
  const SpanKey key{"tl:k", 0, 1};
  EXPECT_EQ(continuous::fetch_partial_prefix_candidates(key, 1, context).size(), 30u);
  const auto all = continuous::fetch_partial_prefix_candidates_unbounded(key, 1, context);
  ASSERT_EQ(all.size(), 501u);
  EXPECT_TRUE(all.front().is_custom);
}

TEST_F(Continuous, CompoundHanjiExists) {
  struct Case {
    std::string hanji;
    std::uint8_t syllables;
    bool exists;
  };
  const std::vector<Case> cases = {
      {"食飯", 2, true}, {"食飯", 3, false}, {"食", 1, false},  {"食", 2, false},
      {"飯", 2, false},  {"", 2, false},     {"成做", 2, true},  // kungge: no source filter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hanji + " " + std::to_string(c.syllables));
    EXPECT_EQ(continuous::compound_hanji_exists(c.hanji, c.syllables, lexicon_->index(),
                                                lexicon_->dictionary()),
              c.exists);
  }
}

}  // namespace
