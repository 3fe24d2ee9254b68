#include "tools/dictbuild/corpus.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tools/dictbuild/corpus_index.h"
#include "tools/dictbuild/tests/fixture_util.h"

namespace hoana::dictbuild {
namespace {

using testing::Fixture;

struct CorpusFixture {
  Fixture hanji{"icorpus/hanji.txt"};
  Fixture tailo{"icorpus/tailo.txt"};
  LoadLog log;
  Corpus corpus;

  CorpusFixture() {
    auto parsed = Corpus::parse(hanji.text, tailo.text, log);
    EXPECT_TRUE(parsed) << parsed.error().describe();
    if (parsed) corpus = std::move(*parsed);
  }

  std::uint32_t count(std::string_view h, std::string_view r) const {
    for (const CorpusWord& w : corpus.words()) {
      if (w.hanji == h && w.reading == r) return w.count;
    }
    return 0;
  }
  std::uint32_t pair(std::string_view a, std::string_view b) const {
    for (const CorpusPair& p : corpus.pairs()) {
      if (corpus.words()[p.first].hanji == a && corpus.words()[p.second].hanji == b) return p.count;
    }
    return 0;
  }
};

SourceEntry entry(std::string hanji, std::string reading) {
  SourceEntry e;
  e.hanji = std::move(hanji);
  e.reading = std::move(reading);
  return e;
}

TEST(Corpus, CountsWordsAndAdjacentPairs) {
  CorpusFixture f;
  EXPECT_EQ(f.log.rows(SourceFile::CorpusHanji), 5u);
  ASSERT_EQ(f.log.odd_rows.size(), 1u);  // line 4: three words against four
  EXPECT_EQ(f.log.odd_rows[0].line, 4u);
  EXPECT_EQ(f.log.odd_rows[0].kind, OddKind::MisalignedLine);

  EXPECT_EQ(f.corpus.words().front().hanji, "Obama");  // first occurrence first
  EXPECT_EQ(f.count("美國", "bi2-kok4"), 4u);
  EXPECT_EQ(f.count("大勝", "tua7-sing3"), 4u);
  EXPECT_EQ(f.count("，", "，"), 0u);        // punctuation is not a word
  EXPECT_EQ(f.count("不但", "m1-na7"), 0u);  // the misaligned line is skipped
  EXPECT_EQ(f.corpus.token_count(), 18u);

  EXPECT_EQ(f.pair("大勝", "美國"), 2u);  // not 3: the "，" between them on line 3 breaks it
  EXPECT_EQ(f.pair("美國", "大勝"), 2u);
  EXPECT_EQ(f.pair("大勝", "大勝"), 0u);
  EXPECT_EQ(f.pair("Obama", "大勝"), 1u);
  EXPECT_TRUE(std::ranges::is_sorted(
      f.corpus.pairs(), {}, [](const CorpusPair& p) { return std::pair(p.first, p.second); }));
}

TEST(Corpus, HeldOutTenthIsApartFromTheRest) {
  // Lines repeated many times fall on one side; the held-out part counts each once.
  std::string hanji, tailo;
  for (int i = 0; i < 200; ++i) {
    hanji += "詞" + std::to_string(i) + " 美國\n";
    tailo += "su" + std::to_string(i) + " bi2-kok4\n";
  }
  for (int i = 0; i < 3; ++i) {
    hanji += "報導\n";
    tailo += "po3-to7\n";
  }
  const NamedText h{hanji, "hanji.txt"}, t{tailo, "tailo.txt"};
  const auto count = [&](CorpusPart part) {
    LoadLog log;
    auto corpus = Corpus::parse(h, t, log, part);
    EXPECT_TRUE(corpus);
    return corpus ? corpus->token_count() : 0;
  };
  const std::size_t whole = count(CorpusPart::Whole);
  const std::size_t training = count(CorpusPart::Training);
  const std::size_t held_out = count(CorpusPart::HeldOut);
  EXPECT_EQ(whole, 403u);
  EXPECT_EQ(training + held_out + (is_held_out_line("報導") ? 2 : 0), whole);
  EXPECT_GT(held_out, 20u);  // about a tenth of 400
  EXPECT_LT(held_out, 70u);
  EXPECT_EQ(is_held_out_line("詞7 美國"), is_held_out_line("詞7 美國"));
}

// Articles are a title, a byline ending in 報導 and their text; the later ones begin at the first
// title from nine tenths of the lines on.
TEST(Corpus, LaterArticlesAreWholeArticlesAtTheEnd) {
  std::vector<std::string> text;
  for (int article = 0; article < 10; ++article) {
    text.push_back("標題" + std::to_string(article));
    text.push_back("民視新聞報導");
    for (int line = 0; line < 8; ++line)
      text.push_back("內文" + std::to_string(article * 8 + line));
  }
  const std::vector<std::string_view> lines(text.begin(), text.end());
  // Nine tenths of 100 lines is line 90, article 9's title.
  EXPECT_EQ(later_articles_start(lines), 90u);
  // Of 97 lines, from line 88 on: the first title is still article 9's, and it is whole.
  const std::vector<std::string_view> shorter(lines.begin(), lines.end() - 3);
  EXPECT_EQ(later_articles_start(shorter), 90u);
  // No article begins in the last tenth: nothing is later.
  const std::vector<std::string_view> one_article(lines.begin(), lines.begin() + 10);
  EXPECT_EQ(later_articles_start(one_article), 10u);

  std::size_t earlier = 0, later = 0;
  const std::size_t start = later_articles_start(lines);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const bool in_earlier = in_part(lines[n], n, start, CorpusPart::Earlier);
    const bool in_later = in_part(lines[n], n, start, CorpusPart::Later);
    EXPECT_FALSE(in_earlier && in_later);
    // Every line is built from, measured on one side, or held out by its hash.
    EXPECT_EQ(in_earlier || in_later, !is_held_out_line(lines[n]) || n >= start) << n;
    earlier += in_earlier;
    later += in_later;
  }
  EXPECT_EQ(later, 10u);
  EXPECT_GT(earlier, 70u);
}

TEST(Corpus, DifferentLineCountsFail) {
  Fixture hanji("icorpus/hanji.txt");
  Fixture tailo("malformed/tailo-short.txt");
  LoadLog log;
  auto parsed = Corpus::parse(hanji.text, tailo.text, log);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().kind, SourceErrorKind::LineCountMismatch);
  EXPECT_EQ(parsed.error().file, tailo.text.name);
}

TEST(FrequencyIndex, MatchesToneMarksToToneDigitsThroughTheNormaliser) {
  CorpusFixture f;
  FrequencyIndex canonical(f.corpus);
  EXPECT_EQ(canonical.frequency("一月日", "tsi̍t gue̍h-ji̍t"), 1u);
  EXPECT_EQ(canonical.frequency("美國", "Bí-kok"), 4u);
  EXPECT_EQ(canonical.frequency("美國", "bí-kiok"), 0u);
  EXPECT_EQ(canonical.frequency("美國", "bî-kok"), 0u);  // another tone is another reading
  EXPECT_EQ(canonical.frequency("美国", "bí-kok"), 0u);  // the Han text must match exactly

  // A normaliser that keeps readings as they are matches only identical spellings.
  FrequencyIndex verbatim(f.corpus, [](std::string_view r) { return std::string(r); });
  EXPECT_EQ(verbatim.frequency("一月日", "tsi̍t gue̍h-ji̍t"), 0u);
  EXPECT_EQ(verbatim.frequency("一月日", "tsit8-gueh8-jit8"), 1u);
}

TEST(FrequencyIndex, CanonicalReadingIsTheNumberedFace) {
  struct Case {
    const char* reading;
    const char* key;
  };
  const Case cases[] = {
      {"Tsi̍t lâng-á", "tsit8lang5a2"},
      {"tsit8-lang5--a2", "tsit8lang50a2"},
      {"tsiah", "tsiah4"},  // unmarked syllables: tone 4 after a stop, else 1
      {"sann", "sann1"},
      {"lōo--lí", "loo70li2"},    // the dictionaries' neutral tone
      {"loo7-0li2", "loo70li2"},  // the corpus's
      {"0ah4", "0ah4"},
      {"--ê", "0e5"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    EXPECT_EQ(canonical_reading(c.reading), c.key);
  }
}

TEST(DevCandidates, WellFormedCorpusWordsMissingFromTheDictionary) {
  struct Case {
    const char* hanji;
    const char* reading;
    bool well_formed;
  };
  const Case cases[] = {
      {"美國", "bi2-kok4", true},       {"一月日", "tsit8-gueh8--jit8", true},
      {"美國", "bi2kok4", false},                              // two characters, one syllable
      {"頭一位", "thau5-tsit8", false}, {"矣", "0ah4", true},  // the corpus's neutral tone
      {"路裡", "loo7-0li2", true},      {"路裡", "loo7-00li2", false},
      {"路裡", "loo7-li20", false},     {"美國", "Bi2-kok4", false},
      {"美國", "bi2-kok", false},       {"美國", "bi2---kok4", false},
      {"Obama", "Obama", false},        {"ガス", "1ga1-1suh4", false},
      {"三c", "sam1-c1", false},        {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hanji) + " " + c.reading);
    EXPECT_EQ(is_well_formed_corpus_word(c.hanji, c.reading), c.well_formed);
  }

  CorpusFixture f;
  std::vector<SourceEntry> dictionary = {entry("美國", "Bí-kok")};
  auto dev = dev_candidates(f.corpus, dictionary);
  ASSERT_EQ(dev.size(), 1u);
  EXPECT_EQ(dev[0].hanji, "大勝");
  EXPECT_EQ(dev[0].reading, "tua7-sing3");
  EXPECT_EQ(dev[0].count, 4u);

  // Both at the threshold, in corpus order; nothing once the threshold is above every count.
  auto both = dev_candidates(f.corpus, {}, canonical_reading, 4);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].hanji, "大勝");
  EXPECT_EQ(both[1].hanji, "美國");
  EXPECT_TRUE(dev_candidates(f.corpus, {}, canonical_reading, 5).empty());
}

}  // namespace
}  // namespace hoana::dictbuild
