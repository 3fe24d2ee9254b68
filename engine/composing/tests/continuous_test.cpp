// The syllabifier, the shadow and its keys, and the lattice walk on the continuous fixture.
#include "engine/composing/continuous.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/composing/candidates.h"
#include "engine/composing/shadow.h"
#include "engine/composing/syllabifier.h"
#include "engine/composing/tests/continuous_fixture.h"
#include "engine/ranking/context.h"
#include "engine/ranking/score.h"

namespace hoana::composing {
namespace {

using continuous::RawCandidate;
using phonetics::InputMode;
using testing::continuous_fixture;
using Positions = std::vector<std::size_t>;

TEST(Syllabifier, SpanEndingsTable) {
  struct Case {
    std::string text;
    std::size_t start;
    InputMode mode;
    std::size_t max;
    Positions separators;
    Positions expected;
  };
  const Case cases[] = {
      // si, sia and sian, one syllable each.
      {"sian", 0, InputMode::Tl, 1, {}, {2, 3, 4}},
      // A tone digit belongs to the syllable before it: si is no end, si2 is.
      {"si2an", 0, InputMode::Tl, 1, {}, {3}},
      {"si2an", 0, InputMode::Tl, 8, {}, {3, 4, 5}},
      // sia-n: nothing crosses the hyphen, and sia is one syllable, so si is no end either.
      {"sian", 0, InputMode::Tl, 8, {3}, {3, 4}},
      {"tsatsatsa", 0, InputMode::Tl, 8, {3, 6}, {3, 6, 9}},
      {"tsatsatsa", 1, InputMode::Tl, 8, {3, 6}, {}},
      {"tsatsatsa", 4, InputMode::Tl, 8, {3, 6}, {}},
      {"sian", 4, InputMode::Tl, 1, {}, {}},
      {"sian", 0, InputMode::Tl, 0, {}, {}},
      // English reads as Tâi-lô and ignores separators.
      {"sian", 0, InputMode::English, 1, {3}, {2, 3, 4}},
      // A span before a tone mark is no syllable end; ˙ reads as the combining dot.
      {"ㄐㄧㄚㆷ˙ㄅㆭ˫", 0, InputMode::Tps, 1, {}, {9, 14}},
      {"ㄐㄧㄚㆷ\u0307ㄅㆭ˫", 0, InputMode::Tps, 8, {}, {9, 14, 22}},
      {"ㄐㄧㄚㆷ˙ㄅㆭ˫", 1, InputMode::Tps, 8, {}, {}},
      // Latin letters are no phonetic symbols: nothing is read.
      {"abc", 0, InputMode::Tps, 8, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " from " + std::to_string(c.start));
    EXPECT_EQ(syllabifier::valid_span_endings_lowered_with_barriers(
                  c.text, c.start, continuous_fixture().syllables, c.mode, c.max, c.separators),
              c.expected);
    // A buffer reused from an earlier walk holds only this walk's ends, the early returns too.
    Positions ends{99, 100};
    kept::SingleEnds memo;
    syllabifier::valid_span_endings_lowered_with_barriers_into(
        c.text, c.start, continuous_fixture().syllables, c.mode, c.max, c.separators, memo, ends);
    EXPECT_EQ(ends, c.expected);
  }
  EXPECT_EQ(syllabifier::tl::valid_span_endings("SIAN", 0, continuous_fixture().syllables,
                                                InputMode::Tl, 1),
            (Positions{2, 3, 4}));
  EXPECT_TRUE(syllabifier::tl::valid_span_endings("sian", 0, continuous_fixture().syllables,
                                                  InputMode::Tl, 0)
                  .empty());
}

TEST(Syllabifier, OneSyllableSegments) {
  const auto& inventory = continuous_fixture().syllables;
  using Segments = std::vector<syllabifier::Segment>;
  EXPECT_EQ(syllabifier::one_syllable_segments("tsatsatsa", inventory, InputMode::Tl, {{3, 6}}),
            (Segments{{0, 3}, {3, 6}}));
  EXPECT_TRUE(
      syllabifier::one_syllable_segments("tsatsatsa", inventory, InputMode::Tl, {}).empty());
  EXPECT_TRUE(
      syllabifier::one_syllable_segments("tsatsatsa", inventory, InputMode::Tps, {{3, 6}}).empty());
}

TEST(Shadow, TextsAndOffsets) {
  // A typed diacritic is dropped and its bytes map to the end of the letter it sits on.
  const auto tsiah = shadow::fused_shadow_with_barriers("Tsia̍h", InputMode::Tl);
  EXPECT_EQ(tsiah.text, "tsiah");
  EXPECT_EQ(tsiah.offsets, (Positions{0, 1, 2, 3, 6, 7}));
  // o͘ and ⁿ are spelled out; the offsets still point at the end of the typed characters.
  const auto oo = shadow::fused_shadow_with_barriers("o͘ⁿ", InputMode::Poj);
  EXPECT_EQ(oo.text, "oonn");
  EXPECT_EQ(oo.offsets, (Positions{0, 3, 3, 6, 6}));
  EXPECT_EQ(shadow::fused_shadow_with_barriers("Oᴺ", InputMode::Poj).text, "onn");
  // Two hyphens in a row are one run of two.
  const auto hyphens = shadow::fused_shadow_with_barriers("a--ah", InputMode::Tl);
  EXPECT_EQ(hyphens.text, "aah");
  EXPECT_EQ(hyphens.separators, (Positions{1}));
  EXPECT_EQ(hyphens.hyphen_runs, (std::vector<shadow::HyphenRun>{{1, 2}}));
  // Phonetic symbols: spaces separate too, hyphen runs are dropped, ㆳ reads as ㆪ.
  const auto tps = shadow::fused_shadow_with_barriers("ㄚ -ㆳ", InputMode::Tps);
  EXPECT_EQ(tps.text, "ㄚㆪ");
  EXPECT_EQ(tps.separators, (Positions{3}));
  EXPECT_TRUE(tps.hyphen_runs.empty());
  // A combining mark at the very start has no letter to extend.
  EXPECT_EQ(shadow::fused_shadow_with_barriers("\u0301a", InputMode::Tl).text, "a");
  EXPECT_EQ(shadow::strip_tones_for_mode("tsiah8ㄅ˫", InputMode::Tl), "tsiahㄅ˫");
  EXPECT_EQ(shadow::strip_tones_for_mode("ㄅㆭ˫", InputMode::Tps), "ㄅㆭ");
}

TEST(Shadow, SpanKeys) {
  const auto key = [](std::string_view text, InputMode mode) {
    return shadow::whole_buffer_span_key(text, mode, &continuous_fixture().syllables);
  };
  // A typed diacritic pins no tone.
  const auto diacritic = key("Tsia̍h", InputMode::Tl);
  ASSERT_TRUE(diacritic);
  EXPECT_EQ(diacritic->key, "tl:tsiah");
  EXPECT_TRUE(diacritic->tone_pin.is_free());
  // Every syllable closed by a digit: the key keeps them and the pin carries the typed text.
  const auto toned = key("tsiah8png7", InputMode::Tl);
  EXPECT_EQ(toned->key, "tl:tsiah8png7");
  EXPECT_FALSE(toned->tone_pin.is_free());
  // One syllable left open: the digits go to the pin only.
  const auto open = key("tsiah8png", InputMode::Tl);
  EXPECT_EQ(open->key, "tl:tsiahpng");
  const auto* latin = std::get_if<lexicon::continuous::TonePin::Latin>(&open->tone_pin.value());
  ASSERT_NE(latin, nullptr);
  EXPECT_EQ(latin->typed, "tsiah8png");
  // A hyphen is a key boundary at the last character before it, prefix included.
  const auto hyphen = key("tsiah-png", InputMode::Tl);
  EXPECT_EQ(hyphen->key, "tl:tsiahpng");
  EXPECT_EQ(hyphen->key_boundaries, (Positions{7}));
  EXPECT_EQ(key("chiah", InputMode::Poj)->key, "poj:chiah");
  EXPECT_EQ(key("Tsiah", InputMode::English)->key, "tl:tsiah");
  EXPECT_TRUE(key("tsiah8", InputMode::English)->tone_pin.is_free());
  // Phonetic symbols: fully toned keys keep their marks (˙ as the combining dot); a space
  // closes a syllable unmarked.
  EXPECT_EQ(key("ㄐㄧㄚㆷ˙ㄅㆭ˫", InputMode::Tps)->key, "tps:ㄐㄧㄚㆷ\u0307ㄅㆭ˫");
  const auto spaced = key("ㄐㄧㄚ ㄅㆭ˫", InputMode::Tps);
  EXPECT_EQ(spaced->key, "tps:ㄐㄧㄚㄅㆭ˫");
  EXPECT_EQ(spaced->key_boundaries, (Positions{10}));
  const auto* symbols =
      std::get_if<lexicon::continuous::TonePin::Symbols>(&spaced->tone_pin.value());
  ASSERT_NE(symbols, nullptr);
  ASSERT_EQ(symbols->tones.size(), 2U);
  EXPECT_EQ(symbols->tones[0].offset, 9U);
  EXPECT_EQ(symbols->tones[0].tone, lexicon::continuous::ToneRequirement::unmarked());
  EXPECT_EQ(symbols->tones[1].offset, 15U);
  EXPECT_EQ(symbols->tones[1].tone, lexicon::continuous::ToneRequirement::tone('7'));
  EXPECT_FALSE(key("123", InputMode::Tl));
  EXPECT_EQ(shadow::custom_toneless_key("tsia̍h pn̄g", InputMode::Tl), "tl:tsiahpng");
  EXPECT_FALSE(shadow::custom_toneless_key("tsiah!", InputMode::Tl));
}

TEST(Shadow, ContinuousKeysSelection) {
  const auto& inventory = continuous_fixture().syllables;
  const auto keys = [&](std::string_view text, InputMode mode) {
    std::vector<std::string> out;
    for (const auto& key : shadow::build_continuous_keys(text, inventory, mode).keys) {
      out.push_back(key.second + "@" + std::to_string(key.first.second));
    }
    return out;
  };
  using Keys = std::vector<std::string>;
  // a and ah: only the longest one-syllable prefix is keyed.
  EXPECT_EQ(keys("ah", InputMode::Tl), (Keys{"tl:ah@2"}));
  // a, an and ang: an is also the end of a-n, so it is keyed beside ang; a is not.
  EXPECT_EQ(keys("ang", InputMode::Tl), (Keys{"tl:an@2", "tl:ang@3"}));
  EXPECT_EQ(keys("tsiahpng", InputMode::Tl), (Keys{"tl:tsiah@5", "tl:tsiahpng@8"}));
  // Phonetic symbols: the trailing space is consumed with the key that ends the buffer.
  EXPECT_EQ(keys("ㄐㄧㄚㆷ˙ ", InputMode::Tps), (Keys{"tps:ㄐㄧㄚㆷ\u0307@15"}));
  EXPECT_TRUE(keys("", InputMode::Tl).empty());
  EXPECT_TRUE(keys("--", InputMode::Tl).empty());
}

TEST(LatticeWalk, SmallBuffers) {
  const testing::ContinuousFixture& f = continuous_fixture();
  const ranking::score::FrequencyMap rows;
  const ranking::context::ContextRanks ranks;
  std::vector<lexicon::continuous::CustomEntry> custom;
  const auto walk = [&](std::string_view text, InputMode mode) {
    const lexicon::continuous::ContinuousFetchCtx ctx{.custom_query_key = std::nullopt,
                                                      .tone_pin = {},
                                                      .frequencies = rows,
                                                      .context_ranks = ranks,
                                                      .custom_entries = custom,
                                                      .learned_entries = {},
                                                      .prefix_index = f.prefix_index,
                                                      .dictionary = f.dictionary,
                                                      .input_mode = mode};
    const auto lattice = shadow::build_shadow_lattice_with_barriers(text, f.syllables, mode);
    return continuous::walk_buffer(lattice, f.syllables, ctx);
  };
  // One word over the whole buffer.
  const auto word = walk("tsiahpng", InputMode::Tl);
  ASSERT_TRUE(word);
  ASSERT_EQ(word->spans.size(), 1U);
  EXPECT_EQ(word->choices[0].hanji, "食飯");
  EXPECT_EQ(word->choices[0].cost_figure, 100);
  // No word anywhere: every split costs the same and the first edge found stays, so the span
  // from the smallest start wins: here one span of two unknown syllables.
  const auto unknown = walk("siasia", InputMode::Tl);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->spans, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 6}}));
  EXPECT_EQ(unknown->cost, 6e10);
  EXPECT_EQ(unknown->choices[0].found, 0);
  EXPECT_EQ(unknown->choices[0].syllable_count, 2);
  // A hyphen strictly inside an unknown span makes it unusable in Tâi-lô.
  const auto hyphened = walk("sia-sia", InputMode::Tl);
  ASSERT_TRUE(hyphened);
  EXPECT_EQ(hyphened->spans, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 3}, {3, 6}}));
  // A custom entry typed with agreeing tones caps the cost figure.
  custom = {{"sia", std::string("寫")}};
  const auto admitted = walk("sia", InputMode::Tl);
  ASSERT_TRUE(admitted);
  EXPECT_EQ(admitted->choices[0].hanji, "寫");
  EXPECT_EQ(admitted->choices[0].cost_figure, 7878);
  EXPECT_FALSE(walk("", InputMode::Tl));
  EXPECT_FALSE(walk("xyz", InputMode::Tl));
}

TEST(LatticeWalk, ReadingHelpers) {
  EXPECT_TRUE(continuous::roman_reading_eq("tsiah-png", "tsiah png"));
  EXPECT_FALSE(continuous::roman_reading_eq("tsiah", "tsia"));
  struct Case {
    std::string text;
    int expected;
  };
  const Case cases[] = {{"Tsiah", 1}, {"TSIAH", 2}, {"tsiah", 0}, {"1A", 2}, {"", 0}, {"Á", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(continuous::raw_segment_letter_case(c.text), c.expected);
  }
}

// A new candidate goes when the list offers it under its roman or its reading with the same
// Hanji and span, whether a few new ones are checked against the list or many.
TEST(CandidateList, RetainAbsentFromDropsWhatTheListOffers) {
  const auto candidate = [](std::string roman, std::string reading,
                            std::optional<std::string> hanji, std::uint32_t end) {
    RawCandidate c;
    c.roman = std::move(roman);
    c.canonical_tl = std::move(reading);
    c.hanji = std::move(hanji);
    c.span_end = end;
    return c;
  };
  const std::vector<RawCandidate> existing = {
      candidate("Tsiah", "tsia̍h", std::string("食"), 5),
      candidate("png", "pn̄g", std::nullopt, 3),
  };
  struct Case {
    RawCandidate fresh;
    bool offered;
  };
  const Case cases[] = {
      {candidate("tsiah", "tsia̍h", std::string("食"), 5), true},   // by reading
      {candidate("Tsiah", "tsiah", std::string("食"), 5), true},   // roman as the list's roman
      {candidate("x", "Tsiah", std::string("食"), 5), true},       // reading as the list's roman
      {candidate("Tsiah", "tsia̍h", std::string("食"), 4), false},  // another span
      {candidate("Tsiah", "tsia̍h", std::string("誌"), 5), false},  // another Hanji
      {candidate("Tsiah", "tsia̍h", std::nullopt, 5), false},       // no Hanji against Hanji
      {candidate("png", "png", std::string(), 3), false},          // empty Hanji against none
      {candidate("png", "png", std::nullopt, 3), true},
  };
  // Unoffered fillers, so that the same cases are also checked many at a time.
  for (const std::size_t fillers : {std::size_t{0}, std::size_t{20}}) {
    SCOPED_TRACE(fillers);
    std::vector<RawCandidate> fresh;
    std::vector<RawCandidate> expected;
    for (const Case& c : cases) {
      fresh.push_back(c.fresh);
      if (!c.offered) expected.push_back(c.fresh);
    }
    for (std::size_t i = 0; i < fillers; ++i) {
      fresh.push_back(candidate("filler" + std::to_string(i), "f", std::nullopt, 3));
      expected.push_back(fresh.back());
    }
    continuous::retain_absent_from(existing, fresh);
    EXPECT_EQ(fresh, expected);
  }
  std::vector<RawCandidate> kept = {existing[0]};
  continuous::retain_absent_from({}, kept);
  EXPECT_EQ(kept.size(), 1u);
}

}  // namespace
}  // namespace hoana::composing
