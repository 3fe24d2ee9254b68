// Lookups of everyday words on the dictionary set the build ships, so that the readers, the
// keys and the lookups are checked against real data as well as the small fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/lexicon/api.h"
#include "engine/lexicon/continuous.h"
#include "engine/lexicon/dictionary_filters.h"
#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/key_set.h"
#include "engine/lexicon/prefix_index.h"
#include "engine/lexicon/tests/intersection.h"
#include "engine/lexicon/tps_pattern.h"
#include "engine/ranking/context.h"
#include "engine/ranking/score.h"
#include "engine/text/utf8.h"

namespace {

namespace continuous = hoana::lexicon::continuous;
namespace key_set = hoana::lexicon::key_set;
namespace tps_pattern = hoana::lexicon::tps_pattern;
using continuous::RawCandidate;
using continuous::SpanKey;
using continuous::TonePin;
using hoana::lexicon::dictionary_reader::DictionaryReader;
using hoana::lexicon::prefix_index::EntryLenBand;
using hoana::lexicon::prefix_index::PrefixIndex;
using hoana::lexicon::prefix_index::TpsPrefixHit;
using Words = std::vector<std::string>;

constexpr const char* kDir = SOWLAN_BINARY_DIR "/dictionaries";

Words displayed(const std::vector<RawCandidate>& list, std::size_t n = 100) {
  Words words;
  for (std::size_t i = 0; i < list.size() && i < n; ++i) words.push_back(list[i].display_text);
  return words;
}

bool has(const Words& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Every lookup runs under the switches a new user has and with every source on.
enum class Switches { kDefault, kAll };

class ShippedDictionary : public ::testing::TestWithParam<Switches> {
 protected:
  static void SetUpTestSuite() {
    auto index = PrefixIndex::open(std::string(kDir) + "/dictionary.fst");
    auto dictionary = DictionaryReader::open(std::string(kDir) + "/dictionary.bin");
    ASSERT_TRUE(index.has_value()) << index.error().describe();
    ASSERT_TRUE(dictionary.has_value()) << dictionary.error().describe();
    index_ = std::make_unique<PrefixIndex>(std::move(*index));
    dictionary_ = std::make_unique<DictionaryReader>(std::move(*dictionary));
  }
  static void TearDownTestSuite() {
    index_.reset();
    dictionary_.reset();
  }

  continuous::ContinuousFetchCtx ctx() const {
    return {
        .custom_query_key = std::nullopt,
        .tone_pin = {},
        .frequencies = frequencies_,
        .context_ranks = ranks_,
        .custom_entries = {},
        .learned_entries = {},
        .prefix_index = *index_,
        .dictionary = *dictionary_,
        .now_ms = 1'700'000'000'000,
        .enabled_sources_bitmask = bitmask(),
    };
  }
  static std::uint32_t bitmask() {
    return GetParam() == Switches::kDefault
               ? hoana::lexicon::dictionary_filters::default_filter_bitmask()
               : hoana::lexicon::dictionary_filters::kAllSources;
  }

  static std::unique_ptr<PrefixIndex> index_;
  static std::unique_ptr<DictionaryReader> dictionary_;
  hoana::ranking::score::FrequencyMap frequencies_;
  hoana::ranking::context::ContextRanks ranks_;
};
std::unique_ptr<PrefixIndex> ShippedDictionary::index_;
std::unique_ptr<DictionaryReader> ShippedDictionary::dictionary_;

TEST_P(ShippedDictionary, EverydayWordsAtTheCaret) {
  struct Case {
    std::string key;
    std::uint32_t end;
    std::string word;
    std::size_t within;  // the word is among this many first candidates
  };
  const Case cases[] = {
      {"tl:tsiah", 5, "食", 3},  // toneless Tâi-lô
      {"tl:tsiah8", 6, "食", 1},         {"tl:tsiah8png7", 10, "食飯", 1},
      {"tl:tai5uan5", 8, "臺灣", 1},     {"poj:chiah", 5, "食", 3},
      {"poj:chiah8png7", 10, "食飯", 1}, {"tps:ㄐㄧㄚㆷ", 12, "食", 3},
      {"tps:ㄐㄧㄚㄏ", 12, "食", 3},  // ㄏ also stands for the final ㆷ
      {"tps:ㄒㄧㄣ", 9, "新", 3},     // ㄣ also stands for ㄥ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const SpanKey keys[] = {{c.key, 0, c.end}};
    const auto list =
        continuous::fetch_candidates_for_keys_with_barriers(keys, {}, {}, c.end, ctx());
    EXPECT_TRUE(has(displayed(list, c.within), c.word))
        << ::testing::PrintToString(displayed(list, 12));
    for (const RawCandidate& candidate : list) EXPECT_EQ(candidate.span_end, c.end);
  }
}

TEST_P(ShippedDictionary, BestWordHomophonesAndCompounds) {
  const auto best = continuous::best_candidate_for_key_with_barriers({"tl:tsiahpng", 0, 8}, {},
                                                                     TonePin(), {}, ctx());
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(best->candidate.display_text, "食飯");
  // Every homophone of "tsiah" is a one-syllable word, with 食 among them.
  const Words homophones =
      continuous::homophone_words_for_key("tl:tsiah", {}, TonePin(), 0, 5, ctx());
  EXPECT_TRUE(has(homophones, "食"));
  EXPECT_TRUE(continuous::compound_hanji_exists("食飯", 2, *index_, *dictionary_));
  EXPECT_FALSE(continuous::compound_hanji_exists("食飯", 3, *index_, *dictionary_));
  EXPECT_FALSE(continuous::compound_hanji_exists("食", 1, *index_, *dictionary_));
}

TEST_P(ShippedDictionary, Abbreviations) {
  const Words tl = displayed(continuous::fetch_abbrev_candidates("tl-abbrev:tsp", 3, ctx()));
  EXPECT_TRUE(has(tl, "食飯"));
  EXPECT_TRUE(has(tl, "準備"));
  const Words tps = displayed(continuous::fetch_abbrev_candidates("tps-abbrev:ㄐㄅ", 6, ctx()));
  EXPECT_TRUE(has(tps, "食飯"));
}

TEST_P(ShippedDictionary, PartialPrefixes) {
  const auto tsiahp =
      displayed(continuous::fetch_partial_prefix_candidates({"tl:tsiahp", 0, 6}, 6, ctx()));
  ASSERT_FALSE(tsiahp.empty());
  EXPECT_EQ(tsiahp.front(), "食飯");
  // One letter: a full, deterministic list.
  for (const char* key : {"tl:t", "tl:a", "poj:c", "tps:ㄐ", "tps:ㄍ"}) {
    SCOPED_TRACE(key);
    const SpanKey span{key, 0, 1};
    const auto first = continuous::fetch_partial_prefix_candidates(span, 1, ctx());
    EXPECT_EQ(first.size(), continuous::kPartialPrefixCandidateLimit);
    EXPECT_EQ(first, continuous::fetch_partial_prefix_candidates(span, 1, ctx()));
  }
  // A lone ㄐ begins more short words than a partial-prefix scan reads; the first syllable's
  // symbols reach 食.
  EXPECT_TRUE(
      has(displayed(continuous::fetch_partial_prefix_candidates({"tps:ㄐㄧㄚ", 0, 9}, 9, ctx())),
          "食"));
}

// A short list is cut from fewer words than the whole one: it must be the whole list's head,
// whatever its length, also when the user's words put dictionary words out as duplicates or boost
// one from far down.
TEST_P(ShippedDictionary, ShortPartialPrefixListIsTheHeadOfTheWholeOne) {
  const auto head = [](std::vector<RawCandidate> list, std::size_t limit) {
    if (list.size() > limit) list.resize(limit);
    return list;
  };
  // The usual head, a short one and one longer than most lists.
  const std::size_t limits[] = {continuous::kPartialPrefixCandidateLimit, 7, 90};
  for (const char* key : {"tl:a", "tl:s", "tl:ts", "tl:kh", "poj:c", "poj:chi", "tps:ㄐ", "tps:ㄅ",
                          "tps:ㄍㄨ", "tl:tsiahp"}) {
    SCOPED_TRACE(key);
    const SpanKey span{key, 0, 2};
    const auto whole = continuous::fetch_partial_prefix_candidates_unbounded(span, 2, ctx());
    ASSERT_FALSE(whole.empty());
    for (const std::size_t limit : limits) {
      EXPECT_EQ(continuous::fetch_partial_prefix_candidates(span, 2, ctx(), limit),
                head(whole, limit));
    }

    // Boosts pull words from the tail to the top. Custom twins of the first two words put
    // them out; as equally boosted words of the dictionary go before custom entries, the
    // twins sink below the next forty, and words from beyond the first thirty come up.
    hoana::ranking::score::FrequencyMap boosted;
    std::vector<std::size_t> pulled = {whole.size() / 2, whole.size() - 1};
    for (std::size_t i = 0; i < 40 && i < whole.size(); ++i) pulled.push_back(i);
    for (const std::size_t i : pulled) {
      boosted.insert(whole[i].display_text, whole[i].canonical_tl, {3, 1'690'000'000'000});
    }
    std::vector<continuous::CustomEntry> custom;
    for (std::size_t i = 0; i < 2 && i < whole.size(); ++i) {
      custom.push_back({whole[i].roman, whole[i].hanji});
    }
    const std::vector<continuous::LearnedEntry> learned = {{"學", "o̍h"}};
    continuous::ContinuousFetchCtx user = ctx();
    continuous::ContinuousFetchCtx full = {
        .custom_query_key = user.custom_query_key,
        .tone_pin = user.tone_pin,
        .frequencies = boosted,
        .context_ranks = user.context_ranks,
        .custom_entries = custom,
        .learned_entries = learned,
        .prefix_index = user.prefix_index,
        .dictionary = user.dictionary,
        .now_ms = user.now_ms,
        .enabled_sources_bitmask = user.enabled_sources_bitmask,
    };
    const auto whole_with_user =
        continuous::fetch_partial_prefix_candidates_unbounded(span, 2, full);
    for (const std::size_t limit : limits) {
      EXPECT_EQ(continuous::fetch_partial_prefix_candidates(span, 2, full, limit),
                head(whole_with_user, limit));
    }
  }
}

// Without custom entries the dictionary words are ordered before their candidates are built; a
// custom entry sends the list the general way. Apart from that entry, the order must agree, and
// a head asked for must be the whole list's.
TEST_P(ShippedDictionary, AbbreviationsOrderTheSameWithAndWithoutCustomEntries) {
  for (const char* key : {"tl-abbrev:ts", "tl-abbrev:tsp", "poj-abbrev:chp", "tps-abbrev:ㄐㄅ"}) {
    SCOPED_TRACE(key);
    const auto plain = continuous::fetch_abbrev_candidates(key, 2, ctx());
    ASSERT_GT(plain.size(), 20u);
    // The same initials as a dictionary word, under a Hanji no word has.
    const std::vector<continuous::CustomEntry> custom = {{plain[plain.size() / 2].roman, "𪜶𪜶𪜶"}};
    const continuous::ContinuousFetchCtx base = ctx();
    const continuous::ContinuousFetchCtx with_custom = {
        .custom_query_key = base.custom_query_key,
        .tone_pin = base.tone_pin,
        .frequencies = base.frequencies,
        .context_ranks = base.context_ranks,
        .custom_entries = custom,
        .learned_entries = base.learned_entries,
        .prefix_index = base.prefix_index,
        .dictionary = base.dictionary,
        .now_ms = base.now_ms,
        .enabled_sources_bitmask = base.enabled_sources_bitmask,
    };
    auto general = continuous::fetch_abbrev_candidates(key, 2, with_custom);
    ASSERT_EQ(general.size(), plain.size() + 1);
    // A head of any length is the whole list's, both ways.
    for (const std::size_t limit : {std::size_t{1}, std::size_t{20}, plain.size() + 5}) {
      const auto first = [limit](std::vector<RawCandidate> whole) {
        if (whole.size() > limit) whole.resize(limit);
        return whole;
      };
      EXPECT_EQ(continuous::fetch_abbrev_candidates(key, 2, ctx(), limit), first(plain));
      EXPECT_EQ(continuous::fetch_abbrev_candidates(key, 2, with_custom, limit), first(general));
    }
    std::erase_if(general, [](const RawCandidate& c) { return c.is_custom; });
    EXPECT_EQ(general, plain);
    // Custom words that are the list's first words, which one of each pair then drops: a head
    // must still be the whole list's.
    std::vector<continuous::CustomEntry> doubles = custom;
    for (std::size_t i = 0; i < 2; ++i) doubles.push_back({plain[i].roman, plain[i].hanji});
    continuous::ContinuousFetchCtx with_doubles = with_custom;
    with_doubles.custom_entries = doubles;
    const auto whole = continuous::fetch_abbrev_candidates(key, 2, with_doubles);
    for (const std::size_t limit : {std::size_t{1}, std::size_t{2}, std::size_t{20}}) {
      SCOPED_TRACE(limit);
      const auto got = continuous::fetch_abbrev_candidates(key, 2, with_doubles, limit);
      EXPECT_EQ(got, std::vector<RawCandidate>(whole.begin(), whole.begin() + limit));
    }
  }
}

// The shortest-first lookups as a scan in length bands over the whole subtree gives them, to
// check the index's walk on real data: bands of 2, 4, 8, 16 and 32 more bytes, then the rest.
template <typename A>
std::vector<std::tuple<std::size_t, std::uint32_t, std::string, std::uint32_t>> by_bands(
    const PrefixIndex& index, const A& automaton, key_set::Range range, std::string_view prefix,
    std::size_t limit) {
  std::vector<std::tuple<std::size_t, std::uint32_t, std::string, std::uint32_t>> filed;
  const std::size_t p = prefix.size();
  std::size_t min_len = p + 4;
  for (const std::size_t width : {2, 4, 8, 16, 32, 0}) {
    EntryLenBand band{min_len, std::nullopt};
    if (width != 0) band.max_len = p + 5 + width;
    const hoana::lexicon::testing::Intersection both(automaton, band);
    auto stream = index.key_set().stream(both, range);
    while (auto key = stream.next()) {
      const std::string text(key->substr(0, key->size() - 5));
      if (!hoana::text::utf8::is_valid(text)) continue;
      std::uint32_t id = 0;
      for (int i = 3; i >= 0; --i)
        id = id << 8 | static_cast<std::uint8_t>((*key)[key->size() - 4 + i]);
      filed.emplace_back(text.size(), tps_pattern::substitution_count(prefix, text), text, id);
    }
    if (filed.size() >= limit || !band.max_len) break;
    min_len = *band.max_len;
  }
  std::stable_sort(filed.begin(), filed.end(), [](const auto& a, const auto& b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });
  if (filed.size() > limit) filed.resize(limit);
  return filed;
}

TEST_P(ShippedDictionary, ShortestFirstLookupsGiveTheOrderOfTheBandScan) {
  std::vector<std::string> prefixes;
  for (const std::string ns : {"tl:", "poj:"}) {
    for (char a = 'a'; a <= 'z'; ++a) {
      prefixes.push_back(ns + a);
      for (const char b : {'a', 'h', 'i', 'n', 's', 'u'}) prefixes.push_back(ns + a + b);
    }
  }
  prefixes.push_back("tl:tsiahp");
  prefixes.push_back("tl:tsiah8p");
  const key_set::AlwaysMatch all;
  for (const std::string& prefix : prefixes) {
    SCOPED_TRACE(prefix);
    std::vector<std::uint32_t> want;
    for (const auto& entry :
         by_bands(*index_, all, {prefix, key_set::successor(prefix)}, prefix, 500)) {
      want.push_back(std::get<3>(entry));
    }
    EXPECT_EQ(index_->lookup_prefix_shortest_first(prefix, 500), want);
  }
  for (const std::string prefix : {"tps:ㄐ", "tps:ㄅ", "tps:ㄍ", "tps:ㄒ", "tps:ㄏ", "tps:ㄇ",
                                   "tps:ㄐㄧ", "tps:ㄒㄧㄣ", "tps:ㄐㄧㄚㆷㄅ", "tps:ㄐㄧㄚㄏ"}) {
    SCOPED_TRACE(prefix);
    const tps_pattern::TpsKeyPattern pattern(prefix, tps_pattern::PatternMode::Prefix);
    std::vector<TpsPrefixHit> want;
    for (const auto& entry :
         by_bands(*index_, pattern, {"tps:", std::string("tps;")}, prefix, 500)) {
      want.push_back({std::get<2>(entry), std::get<3>(entry)});
    }
    EXPECT_EQ(index_->lookup_prefix_shortest_first_tps_readings(prefix, 500), want);
  }
}

INSTANTIATE_TEST_SUITE_P(Switches, ShippedDictionary,
                         ::testing::Values(Switches::kDefault, Switches::kAll),
                         [](const ::testing::TestParamInfo<Switches>& param) {
                           return param.param == Switches::kDefault ? "Default" : "All";
                         });

// What a new user types finds what they mean: searched by reading under the default switches,
// each word among the first three rows.
TEST(ShippedSearch, EverydayWordsUnderTheDefaultSwitches) {
  hoana::engine::InstallRequest install;
  install.set_trie_path(std::string(kDir) + "/dictionary.fst");
  install.set_dictionary_bin_path(std::string(kDir) + "/dictionary.bin");
  install.set_association_bin_path(std::string(kDir) + "/association.bin");
  install.set_syllable_inventory_path(std::string(kDir) + "/syllables.fst");
  ASSERT_TRUE(hoana::lexicon::api::install(install).has_value());
  struct Case {
    const char* input;
    const char* hanji;
  };
  const Case cases[] = {
      {"tai5-uan5", "臺灣"}, {"tsiah8-png7", "食飯"}, {"ho2", "好"}, {"gua", "我"},
      {"li", "你"},          {"tsa-boo", "查某"},
  };
  for (const std::uint32_t bitmask : {hoana::lexicon::dictionary_filters::default_filter_bitmask(),
                                      hoana::lexicon::dictionary_filters::kAllSources}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.input) + " under " + std::to_string(bitmask));
      hoana::engine::SearchWithSourcesRequest request;
      request.set_input(c.input);
      request.set_input_mode(hoana::engine::LEXICON_INPUT_MODE_TL);
      request.set_limit(3);
      request.set_enabled_sources_bitmask(bitmask);
      const auto rows = hoana::lexicon::api::search_with_sources(request);
      ASSERT_TRUE(rows.has_value());
      Words words;
      for (const auto& row : *rows) words.push_back(row.hanji());
      EXPECT_TRUE(has(words, c.hanji)) << ::testing::PrintToString(words);
    }
  }
}

}  // namespace
