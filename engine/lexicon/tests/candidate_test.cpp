/*
 * Checks how dictionary records and user words turn into candidates, and how lists of candidates
 * are deduplicated, merged and sorted. The first tests fix the score arithmetic to exact values;
 * the next ones convert single records, custom entries and learned entries. The dedupe tests build
 * their lists with two small helpers and use the frequency field as a tag that tells which
 * duplicate survived. The fixture at the end runs the full merge, with the user's words held in
 * the context parts and one dictionary word handed in, and compares the displayed words in order.
 */
#include "engine/lexicon/continuous/candidate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lexicon/tests/continuous_fixture.h"

namespace {

using hoana::phonetics::InputMode;
using hoana::ranking::sort_key::CandidateKind;

using hoana::lexicon::continuous::CustomEntry;
using hoana::lexicon::continuous::LearnedEntry;
using hoana::lexicon::continuous::RawCandidate;
using hoana::lexicon::continuous::TonePin;
using hoana::lexicon::dictionary_reader::RecordView;
using hoana::lexicon::testing::FetchCtxParts;
using hoana::lexicon::testing::FixtureLexicon;
using hoana::lexicon::testing::FixtureWord;
using hoana::ranking::context::ContextRanks;
using hoana::ranking::score::FrequencyData;
using hoana::ranking::score::FrequencyMap;
namespace candidate = hoana::lexicon::continuous::candidate;

// Neither a with U+030D nor n with U+0304 has a precomposed letter, so both constants spell the
// combining marks out as escapes and the exact bytes stay visible.
const std::string kTsiah8 = "tsia\u030Dh";              // tsia̍h
const std::string kTsiahPng = "tsia\u030Dh-pn\u0304g";  // tsia̍h-pn̄g
// 24 x 60 x 60 x 1000 milliseconds.
constexpr std::int64_t kDayMs = 86'400'000;
// A fixed clock keeps the decay results repeatable, and it is large enough that going back 30 days
// still leaves a valid positive time.
constexpr std::int64_t kNow = 1'700'000'000'000;

// A last use of 0, a last use later than the clock, or a count of 0 or less gives exactly 0. The
// other values fit 1 plus 0.1 per use, summed in single precision, minus 1: one use gives
// 1.10000002384185791 - 1. The result stops at 4, which 40 uses reach, and then shrinks with the
// age of the last use.
TEST(CandidateFormulas, FrequencyBoost) {
  struct Case {
    std::string what;
    FrequencyData data;
    std::int64_t now_ms;
    double boost;
  };
  // Exact values: the base is computed in single precision and only then widened, so a count
  // of 9 gives 0.9000000953674316, not 0.9 (double throughout) or 0.8999999761581421 (fused).
  const std::vector<Case> exact = {
      {"never used", {40, 0}, kNow, 0.0},
      {"used in the future", {40, kNow + 1}, kNow, 0.0},
      {"no clock", {40, 5}, 0, 0.0},
      {"negative count", {-3, kNow}, kNow, 0.0},
      {"count 0", {0, kNow}, kNow, 0.0},
      {"count 1", {1, kNow}, kNow, 0.10000002384185791},
      {"count 9", {9, kNow}, kNow, 0.9000000953674316},
      {"count 13", {13, kNow}, kNow, 1.3000001907348633},
      {"count 40 reaches the cap", {40, kNow}, kNow, 4.0},
      {"count 1000 stays at the cap", {1000, kNow}, kNow, 4.0},
  };
  // EXPECT_EQ on doubles allows no tolerance, so reordering the sum or widening it earlier makes
  // the count 9 case fail.
  for (const Case& c : exact) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(candidate::frequency_boost(c.data, c.now_ms), c.boost);
  }
  // The decay goes through exp(); allow its last bits.
  EXPECT_DOUBLE_EQ(candidate::frequency_boost({40, kNow - 30 * kDayMs}, kNow), 1.4715177646857693);
  // One day takes off a factor of exp(-1/30): 0.9000000953674316 x 0.9672161 is about 0.8704946.
  // In the line above, 30 days give 4 x exp(-1).
  EXPECT_DOUBLE_EQ(candidate::frequency_boost({9, kNow - kDayMs}, kNow), 0.8704945826747207);
}

// The score is the frequency raised by a tenth for each syllable after the first: 100 with two
// syllables gives 100 x 1.1 = 110. A count of 0 is scored like one syllable, so 7 stays 7 and does
// not drop to 6.3. 16777217 is 2^24 + 1, the first whole number that single precision cannot hold.
TEST(CandidateFormulas, RecordScore) {
  struct Case {
    std::uint32_t frequency;
    std::uint8_t syllables;
    float score;
  };
  // Single precision throughout: ten syllables give 1900.0001220703125, where double gives
  // 1900 and a fused multiply-add 1900 too.
  const std::vector<Case> cases = {
      {7, 0, 7.0F},
      {7, 1, 7.0F},
      {100, 2, 110.0F},
      {3, 3, 3.6000001430511475F},
      {1000, 10, 1900.0001220703125F},
      {16777217, 1, 16777216.0F},  // the frequency rounds to single precision
      {0, 5, 0.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frequency) + " x " + std::to_string(c.syllables));
    EXPECT_EQ(candidate::record_score(c.frequency, c.syllables), c.score);
  }
}

// Hyphens, spaces and tabs separate syllables, and a run of them separates once: "a--b\tc" has 3.
// Text without a syllable still counts as 1.
TEST(Candidate, TlSyllableCount) {
  struct Case {
    std::string reading;
    int count;
  };
  // 300 syllables are more than the 8-bit count that record_score takes can hold. The result has
  // to stop at 255; plain narrowing would wrap to 300 - 256 = 44.
  std::string long_reading;
  for (int i = 0; i < 300; ++i) long_reading += "a-";
  const std::vector<Case> cases = {
      {"", 1}, {"-", 1}, {"   ", 1}, {"a", 1}, {"a-b c", 3}, {"a--b\tc", 3}, {long_reading, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    EXPECT_EQ(candidate::tl_syllable_count(c.reading), c.count);
  }
}

// Usage and context rank are both found under the pair of Hanji and reading, so the two inserts
// use exactly the texts that the record carries.
TEST(Candidate, RecordToCandidate) {
  FrequencyMap frequencies;
  frequencies.insert("食飯", kTsiahPng, {9, kNow});
  ContextRanks ranks;
  ranks.insert("食飯", kTsiahPng, 0);
  const RecordView record{kTsiahPng, "食飯", 800, 0x3, 0x1, 5, 2};
  const RawCandidate c = candidate::record_to_candidate(
      record, 0x2, {1, 9, CandidateKind::PartialPrefix}, {frequencies, ranks, kNow});
  EXPECT_EQ(c.display_text, "食飯");
  EXPECT_EQ(c.roman, kTsiahPng);
  EXPECT_EQ(c.canonical_tl, kTsiahPng);
  EXPECT_EQ(c.hanji, "食飯");
  EXPECT_EQ(c.span_start, 1u);
  EXPECT_EQ(c.span_end, 9u);
  // Nine uses at the present clock, the same value as in the FrequencyBoost table.
  EXPECT_EQ(c.frequency_boost, 0.9000000953674316);
  // 800 x 1.1 for two syllables. The usage boost stays in its own field and is not part of the
  // score.
  EXPECT_EQ(c.score, 880.0F);
  EXPECT_EQ(c.frequency, 800u);
  EXPECT_EQ(c.order_key, 5);
  EXPECT_EQ(c.source_flags, 0x2);  // as given, not the record's own mask
  EXPECT_FALSE(c.is_custom);
  EXPECT_EQ(c.syllable_count, 2);
  EXPECT_EQ(c.context_rank, 0);
  EXPECT_EQ(c.kind, CandidateKind::PartialPrefix);

  // No Hanji: the roman text is shown, and usage is looked up under it.
  frequencies.insert("hònn", "hònn", {40, kNow});
  // The record's empty Hanji has to come out as no Hanji at all, not as an empty string; the roman
  // text then stands in for it in the usage key, which is why the insert above gives "hònn" twice.
  const RawCandidate roman_only =
      candidate::record_to_candidate({"hònn", "", 50, 0x2, 0, 60, 1}, 0x2,
                                     {0, 4, CandidateKind::Exact}, {frequencies, ranks, kNow});
  EXPECT_EQ(roman_only.display_text, "hònn");
  EXPECT_EQ(roman_only.canonical_tl, "hònn");
  EXPECT_EQ(roman_only.hanji, std::nullopt);
  EXPECT_EQ(roman_only.frequency_boost, 4.0);
  // The ranks hold only 食飯, at 0; a word they do not hold gets 2.
  EXPECT_EQ(roman_only.context_rank, 2);
}

// A user word has no dictionary record behind it, so its score and source flags are 0 and its
// order key is the largest 16-bit value. Only usage and the syllable count are worked out from the
// entry.
TEST(Candidate, UserWordsToCandidates) {
  FrequencyMap frequencies;
  frequencies.insert("食飯", kTsiahPng, {1, kNow});
  const ContextRanks& ranks = ContextRanks::empty();
  const hoana::lexicon::continuous::Usage usage{frequencies, ranks, kNow};

  // Pe̍h-ōe-jī as the user stored it; usage is found under its canonical Tâi-lô form.
  const CustomEntry poj{"chia\u030Dh-pn\u0304g", "食飯"};
  // The mode says how the stored roman is spelled. The reading has to be turned into tsia̍h-pn̄g
  // before the usage lookup, because the map holds no entry under chia̍h-pn̄g and the boost would
  // be 0.
  const RawCandidate c = candidate::custom_entry_to_candidate(poj, {0, 10, CandidateKind::Exact},
                                                              usage, InputMode::Poj);
  EXPECT_EQ(c.roman, poj.roman);
  EXPECT_EQ(c.canonical_tl, kTsiahPng);
  EXPECT_EQ(c.display_text, "食飯");
  EXPECT_EQ(c.frequency_boost, 0.10000002384185791);
  EXPECT_TRUE(c.is_custom);
  EXPECT_EQ(c.order_key, 0xFFFF);
  EXPECT_EQ(c.score, 0.0F);
  EXPECT_EQ(c.source_flags, 0);
  EXPECT_EQ(c.syllable_count, 2);
  // Custom and learned words both carry source flags 0, so is_custom alone separates class 0 here
  // from class 5 for the learned word below.
  EXPECT_EQ(hoana::ranking::sort_key::source_class(c.is_custom, c.source_flags), 0);

  // Without Hanji the canonical Tâi-lô form is displayed, not the Pe̍h-ōe-jī text that the user
  // stored.
  const RawCandidate no_hanji = candidate::custom_entry_to_candidate(
      {"chia\u030Dh", std::nullopt}, {0, 5, CandidateKind::Exact}, usage, InputMode::Poj);
  EXPECT_EQ(no_hanji.display_text, kTsiah8);
  EXPECT_EQ(no_hanji.hanji, std::nullopt);

  // A learned entry lists its Hanji first and its reading second, the reverse of a custom entry.
  // It takes no input mode: the reading is used as it stands, for roman and canonical form alike.
  const RawCandidate learned = candidate::learned_entry_to_candidate(
      {"食飯", kTsiahPng}, {0, 10, CandidateKind::Exact}, usage);
  EXPECT_EQ(learned.display_text, "食飯");
  EXPECT_EQ(learned.roman, kTsiahPng);
  EXPECT_EQ(learned.canonical_tl, kTsiahPng);
  EXPECT_FALSE(learned.is_custom);
  EXPECT_EQ(learned.order_key, 0xFFFF);
  EXPECT_EQ(learned.score, 0.0F);
  EXPECT_EQ(learned.frequency, 0u);
  EXPECT_EQ(learned.syllable_count, 2);
  EXPECT_EQ(learned.frequency_boost, 0.10000002384185791);
  EXPECT_EQ(hoana::ranking::sort_key::source_class(learned.is_custom, learned.source_flags), 5);
}

// A dictionary candidate with only the fields that deduplication and merging need here. The
// display text and the canonical form are copied before roman and hanji are moved from; moving
// first would leave them with unspecified text.
RawCandidate dict(std::string roman, std::optional<std::string> hanji, std::uint16_t sources,
                  std::uint32_t end = 5, std::uint32_t frequency = 0) {
  RawCandidate c;
  c.display_text = hanji.value_or(roman);
  c.canonical_tl = roman;
  c.roman = std::move(roman);
  c.hanji = std::move(hanji);
  c.span_end = end;
  c.source_flags = sources;
  c.frequency = frequency;
  return c;
}

// dict sets the canonical form to the roman text, so it is replaced afterwards. This lets a test
// give a custom entry a Pe̍h-ōe-jī roman and a Tâi-lô canonical form that differ.
RawCandidate custom(std::string roman, std::string canonical, std::string hanji) {
  RawCandidate c = dict(std::move(roman), std::move(hanji), 0);
  c.canonical_tl = std::move(canonical);
  c.is_custom = true;
  return c;
}

TEST(Candidate, DedupeByRomanHanjiSpan) {
  struct Case {
    std::string what;
    std::vector<RawCandidate> in;
    std::vector<std::uint32_t> kept;  // frequencies of the survivors, in order
  };
  // custom has no frequency parameter, so this adds the number by which a survivor is recognised.
  const auto tag = [](RawCandidate c, std::uint32_t f) {
    c.frequency = f;
    return c;
  };
  // Bit 0x1 is preferred to 0x2, and 0x80 to 0x40, whatever lower-ranked bits are set beside them:
  // 0xC0 beats 0x40 through its 0x80, while 0x6 and 0x2 tie. A winner keeps its own position and
  // does not move to that of the duplicate it beats. In the last case chia̍h and tsia̍h differ as
  // roman text, so only the comparison of canonical readings joins them.
  const std::vector<Case> cases = {
      {"hoanatv then kautian: kautian stays in its place",
       {dict(kTsiah8, "食", 0x2, 5, 1), dict("a", "阿", 0x1, 5, 2), dict(kTsiah8, "食", 0x1, 5, 3)},
       {2, 3}},
      {"equal classes: the first stays",
       {dict(kTsiah8, "食", 0x6, 5, 1), dict(kTsiah8, "食", 0x2, 5, 2)},
       {1}},
      {"the first of the preferred bits decides",
       {dict(kTsiah8, "食", 0x40, 5, 1), dict(kTsiah8, "食", 0xC0, 5, 2)},
       {2}},
      {"another span or another Hanji is another candidate",
       {dict(kTsiah8, "食", 0x2, 5, 1), dict(kTsiah8, "食", 0x1, 6, 2),
        dict(kTsiah8, std::nullopt, 0x1, 5, 3), dict(kTsiah8, "蝕", 0x1, 5, 4)},
       {1, 2, 3, 4}},
      {"a custom entry beats the dictionary by roman",
       {dict(kTsiah8, "食", 0x1, 5, 1), tag(custom(kTsiah8, kTsiah8, "食"), 2)},
       {2}},
      {"with a custom entry left, canonical readings are compared too",
       {dict(kTsiah8, "食", 0x1, 5, 1), tag(custom("chia\u030Dh", kTsiah8, "食"), 2),
        dict("a", "阿", 0x1, 5, 3)},
       {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<RawCandidate> list = c.in;
    candidate::dedupe_by_roman_hanji_span(list);
    std::vector<std::uint32_t> kept;
    for (const RawCandidate& r : list) kept.push_back(r.frequency);
    EXPECT_EQ(kept, c.kept);
  }
}

TEST(Candidate, DedupeByReadingOfALongList) {
  // Every word four times, from four sources, in a list long enough to need the hash.
  std::vector<RawCandidate> list;
  // The preferred source 0x1 comes last, so the first copy of a word is never the one to keep.
  const std::uint16_t sources[] = {0x40, 0x2, 0x100, 0x1};
  for (std::uint16_t s : sources) {
    for (int w = 0; w < 200; ++w) list.push_back(dict("w" + std::to_string(w), "字", s, 5, w));
  }
  candidate::dedupe_by_reading(list, [](const RawCandidate& c) { return c.roman; });
  ASSERT_EQ(list.size(), 200u);
  // The survivors are the last 200 of the 800 entries, w0 to w199, and closing the gaps must leave
  // them in that order.
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].frequency, i);
    EXPECT_EQ(list[i].source_flags, 0x1);
  }
}

class MergeCustom : public ::testing::Test {
 protected:
  // The lexicon only supplies the readers that a context needs; its word 阿 plays no part in the
  // expected lists. The dictionary candidate is written by hand in merged.
  MergeCustom() : lexicon_(std::vector<FixtureWord>{{"a", "阿", 1, 1, 0x1, 0x1}}) {
    parts_.custom = {{kTsiahPng, "食飯"}};
    parts_.learned = {{"食飽", "tsia\u030Dh-p\u00E1"}};
  }

  // Displayed words of the merged list for the query key and kind.
  std::vector<std::string> merged(std::optional<std::string> query, CandidateKind kind,
                                  TonePin pin = {}) {
    auto ctx = parts_.ctx(lexicon_, kNow);
    ctx.tone_pin = std::move(pin);
    // This has the same roman and Hanji as the custom entry, and its end of 8 equals the span end
    // passed to the merge, so the two collide whenever the custom entry is admitted.
    std::vector<RawCandidate> list = {dict(kTsiahPng, "食飯", 0x2, 8)};
    list.front().order_key = 5;
    const auto out = candidate::merge_custom_dedupe_sort(std::move(list), ctx, 8, query, kind);
    std::vector<std::string> words;
    // The custom entry and the dictionary word both display 食飯; the asterisk shows which of them
    // survived.
    for (const RawCandidate& c : out) words.push_back(c.display_text + (c.is_custom ? "*" : ""));
    return words;
  }

  FixtureLexicon lexicon_;
  FetchCtxParts parts_;
};

// The entry without tones is tsiahpng, and its last syllable begins after 5 letters. A query of 6
// letters, tsiahp, reaches into that syllable and admits the entry for a partial lookup, while
// tsiah with 5 does not. The learned word is in each expected list, even without a query, so the
// query limits the custom entry alone.
TEST_F(MergeCustom, CustomEntriesByHowFarTheQueryReaches) {
  struct Case {
    std::string what;
    std::optional<std::string> query;
    CandidateKind kind;
    std::vector<std::string> words;
  };
  // The custom entry replaces the dictionary word of the same roman, Hanji and span, and the
  // user's words come before the dictionary's.
  const std::vector<Case> cases = {
      {"whole entry, exact lookup", "tl:tsiahpng", CandidateKind::Exact, {"食飯*", "食飽"}},
      {"whole entry, partial lookup",
       "tl:tsiahpng",
       CandidateKind::PartialPrefix,
       {"食飯*", "食飽"}},
      {"separators are not counted", "tl:tsiah-png", CandidateKind::Exact, {"食飯*", "食飽"}},
      {"with tone digits", "tl:tsiah8png7", CandidateKind::Exact, {"食飯*", "食飽"}},
      {"inside the last syllable: partial lookup only",
       "tl:tsiahp",
       CandidateKind::PartialPrefix,
       {"食飯*", "食飽"}},
      {"inside the last syllable, exact lookup",
       "tl:tsiahp",
       CandidateKind::Exact,
       {"食飯", "食飽"}},
      {"a whole syllable short", "tl:tsiah", CandidateKind::PartialPrefix, {"食飯", "食飽"}},
      {"well inside the first syllable", "tl:tsi", CandidateKind::PartialPrefix, {"食飯", "食飽"}},
      {"the query departs from the entry",
       "tl:tsiahpa",
       CandidateKind::PartialPrefix,
       {"食飯", "食飽"}},
      {"Pe̍h-ōe-jī query", "poj:chiahpng", CandidateKind::Exact, {"食飯*", "食飽"}},
      {"query without a colon", "tsiahpng", CandidateKind::Exact, {"食飯", "食飽"}},
      {"no query", std::nullopt, CandidateKind::Exact, {"食飯", "食飽"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(merged(c.query, c.kind), c.words);
  }
}

TEST_F(MergeCustom, TonePinFiltersUserWords) {
  // Typed tsiah8pa: admits 食飽 (tsia̍h-pá) only as far as the walk goes; the custom 食飯
  // departs at its second syllable.
  const TonePin pin(TonePin::Latin{"tsiah8pa", {}, {}, InputMode::Tl});
  // 食飯 has no asterisk: the pin removed the custom entry, and the dictionary word it would have
  // replaced stays, since the pin is not applied to the list passed in.
  EXPECT_EQ(merged("tl:tsiahpng", CandidateKind::Exact, pin),
            (std::vector<std::string>{"食飯", "食飽"}));
  // Tone 4 contradicts the tone 8 of tsia̍h in the first syllable, so both user words go.
  const TonePin other(TonePin::Latin{"tsiah4", {}, {}, InputMode::Tl});
  EXPECT_EQ(merged("tl:tsiahpng", CandidateKind::Exact, other), (std::vector<std::string>{"食飯"}));
}

}  // namespace
