/*
 * Feeds lists of raw prediction rows to filter::filter and checks what is shown: order, text,
 * subtitle and score. Rows go in through request(), which by default asks for the generation that
 * kEngine holds, so they are scored, merged, sorted and cut to the limit instead of being answered
 * as stale. The remaining tests cover the limits, the refusal of unknown sources and the
 * separatorless form of a reading.
 */
#include "engine/nextword/filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/phonetics/strings.h"
#include "protos/common.pb.h"

namespace hoana::nextword {
namespace {

// A fixed clock, passed in with the request, so that the scores do not depend on when the test
// runs.
constexpr std::int64_t kNow = 1'700'000'000'000;
// One week in milliseconds, the age at which the recency part of a score has fallen to half.
constexpr std::int64_t kWeekMs = 168 * 3'600'000LL;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// Together with kMax this gives a distance between two clocks that does not fit in 64 signed bits.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct Row {
  std::string hanji;
  std::string tl;
  std::int64_t count = 0;
  std::int64_t last_used_ms = 0;
  // A plain number, so that a row can also hold a source the enum does not name.
  int source = 1;
};

// The dictionary score travels in the count field, and the last use stays 0.
Row dict(std::string hanji, std::string tl, std::int64_t score) {
  return {std::move(hanji), std::move(tl), score, 0, engine::SOURCE_DICT};
}
Row user(std::string hanji, std::string tl, std::int64_t count, std::int64_t last_used_ms) {
  return {std::move(hanji), std::move(tl), count, last_used_ms, engine::SOURCE_USER};
}

// In every expected row with a reading, the text is the reading and the subtitle the Hanji, even
// where Hanji leads; a row without a reading shows the Hanji as text and an empty subtitle.
struct Shown {
  std::string text;
  std::string subtitle;
  double score;
};

// The defaults make a request that is served: limit 0 means the standard limit, and generation 5
// is that of kEngine.
engine::FilterPredictions request(const std::vector<Row>& rows, std::int32_t limit = 0,
                                  std::int64_t now_ms = kNow, std::uint64_t generation = 5) {
  engine::FilterPredictions request;
  for (const Row& row : rows) {
    auto* raw = request.add_raw();
    raw->set_hanji(row.hanji);
    raw->set_tl(row.tl);
    raw->set_count(row.count);
    raw->set_last_used_ms(row.last_used_ms);
    raw->set_source(static_cast<engine::Source>(row.source));
  }
  request.set_query_generation(generation);
  request.set_now_ms(now_ms);
  request.set_limit(limit);
  return request;
}

engine::AppConfig tl_config() {
  engine::AppConfig config;
  config.set_input_mode("tl");
  return config;
}

// No word, no reading, time 0, generation 5, predictions hidden. It is const and shared, so no
// test can leave a change in it for the next one.
const api::Engine kEngine{std::nullopt, std::nullopt, 0, 5, false};

// A user row scores 300 plus 50 for each use, the latter scaled by age: three uses now give 300 +
// 150 = 450. After a week one use keeps half, about 325, but three uses keep 0.95 of the 150,
// which gives 442.5. A single use, however old, keeps 0.3 of its 50, hence 315.
TEST(Filter, ScoresMergesAndDisplay) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<Shown> shown;
    engine::AppConfig config = tl_config();
    std::int64_t now_ms = kNow;
  };
  engine::AppConfig poj;
  poj.set_input_mode("poj");
  engine::AppConfig hanji_first = tl_config();
  hanji_first.set_is_hanji_first(true);
  engine::AppConfig roman_only = tl_config();
  roman_only.set_candidate_display_mode(engine::CANDIDATE_DISPLAY_MODE_ROMAN_ONLY);
  engine::AppConfig spaced = tl_config();
  spaced.set_syllable_separator(engine::SYLLABLE_SEPARATOR_SPACE);
  engine::AppConfig tps;
  // The space separator is set here as well, so that the row shows it has no effect on
  // phonetic-symbol input.
  tps.set_input_mode("TPS");
  tps.set_syllable_separator(engine::SYLLABLE_SEPARATOR_SPACE);

  // Dictionary scores of one pair add up to at most 250, so 200 + 200 gives 250. The separator
  // variants sum 1 + 100 + 50 and a user row of 350 to 501. An unseparated reading joins a
  // separated one only while the separated readings agree; once tsia̍h-png is there too, all three
  // stay apart.
  const Case cases[] = {
      {"user rows used now",
       {user("飯", "pn̄g", 1, kNow), user("菜", "tshài", 3, kNow)},
       {{"tshài", "菜", 450.0}, {"pn̄g", "飯", 350.0}}},
      {"user rows used a week ago: half, or the floor of frequent words",
       {user("飯", "pn̄g", 1, kNow - kWeekMs), user("菜", "tshài", 3, kNow - kWeekMs)},
       {{"tshài", "菜", 442.5}, {"pn̄g", "飯", 300.0 + 50.0 * std::exp(-0.693)}}},
      {"a last use ahead of the clock counts as now, however far",
       {user("飯", "pn̄g", 1, kNow + 365 * 24 * 3'600'000LL), user("菜", "tshài", 1, kMax)},
       {{"pn̄g", "飯", 350.0}, {"tshài", "菜", 350.0}}},
      {"the widest distance between the clocks stays finite",
       {user("菜", "tshài", 1, kMax), user("飯", "pn̄g", 1, kMin)},
       {{"tshài", "菜", 350.0}, {"pn̄g", "飯", 315.0}},
       tl_config(),
       kMax},
      {"a dictionary row and a user row of one pair add up",
       {dict("飯", "pn̄g", 200), user("飯", "pn̄g", 1, kNow)},
       {{"pn̄g", "飯", 550.0}}},
      {"the summed dictionary score is capped",
       {dict("飯", "pn̄g", 200), dict("飯", "pn̄g", 200), dict("菜", "tshài", 240)},
       {{"pn̄g", "飯", 250.0}, {"tshài", "菜", 240.0}}},
      {"only the first user row of a pair counts",
       {user("飯", "pn̄g", 1, kNow), user("飯", "pn̄g", 9, kNow)},
       {{"pn̄g", "飯", 350.0}}},
      {"separator variants join the first separated reading, scores summed",
       {dict("食飯", "tsia̍hpn̄g", 1), dict("食飯", "tsia̍h-pn̄g", 100), dict("食飯", "tsia̍h pn̄g", 50),
        user("食飯", "tsia̍h pn̄g", 1, kNow)},
       {{"tsia̍h-pn̄g", "食飯", 501.0}}},
      {"readings a tone apart stay apart",
       {dict("食飯", "tsia̍h-pn̄g", 100), dict("食飯", "tsiah-png", 10)},
       {{"tsia̍h-pn̄g", "食飯", 100.0}, {"tsiah-png", "食飯", 10.0}}},
      {"separated readings that differ keep their group apart",
       {dict("食飯", "tsia̍h-pn̄g", 100), dict("食飯", "tsia̍hpn̄g", 1), dict("食飯", "tsia̍h-png", 50)},
       {{"tsia̍h-pn̄g", "食飯", 100.0}, {"tsia̍h-png", "食飯", 50.0}, {"tsia̍hpn̄g", "食飯", 1.0}}},
      {"equal scores keep their order; empty Hanji is skipped before its source",
       {dict("甲", "kah", 7), {"", "x", 1, 0, 9}, dict("乙", "it", 7), dict("丙", "piánn", 8)},
       {{"piánn", "丙", 8.0}, {"kah", "甲", 7.0}, {"it", "乙", 7.0}}},
      {"Pe̍h-ōe-jī input shows Pe̍h-ōe-jī", {dict("食", "tsia̍h", 1)}, {{"chia̍h", "食", 1.0}}, poj},
      {"no reading: the Hanji alone when it leads",
       {dict("食", "", 2), dict("飯", "pn̄g", 1)},
       {{"食", "", 2.0}, {"pn̄g", "飯", 1.0}},
       hanji_first},
      {"no reading: dropped otherwise",
       {dict("食", "", 2), dict("飯", "pn̄g", 1)},
       {{"pn̄g", "飯", 1.0}}},
      {"roman-only lists show each roman text once, the best first",
       {dict("飯", "pn̄g", 100), dict("畚", "pn̄g", 200), dict("菜", "tshài", 150)},
       {{"pn̄g", "畚", 200.0}, {"tshài", "菜", 150.0}},
       roman_only},
      {"the separator setting joins syllables",
       {dict("食飯", "tsia̍h-pn̄g", 1)},
       {{"tsia̍h pn̄g", "食飯", 1.0}},
       spaced},
      {"phonetic-symbol input keeps the reading as it is",
       {dict("食飯", "tsia̍h-pn̄g", 1)},
       {{"tsia̍h-pn̄g", "食飯", 1.0}},
       tps},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = filter::filter(request(c.rows, 0, c.now_ms), kEngine, c.config);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->was_stale());
    // The sizes must agree before the loop, which indexes the predictions by the expected rows.
    ASSERT_EQ(result->predictions_size(), static_cast<int>(c.shown.size()));
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      const auto& prediction = result->predictions(static_cast<int>(i));
      EXPECT_EQ(prediction.text(), c.shown[i].text) << i;
      EXPECT_EQ(prediction.subtitle(), c.shown[i].subtitle) << i;
      EXPECT_NEAR(prediction.score(), c.shown[i].score, 1e-9) << i;
      EXPECT_TRUE(std::isfinite(prediction.score()));
    }
  }
}

// Only the displayed text follows the input mode. With Pe̍h-ōe-jī input the tl field must still
// hold the reading as it came in, so it can be matched with the source row.
TEST(Filter, TheMergedRowKeepsItsHanjiAndReading) {
  const auto result = filter::filter(request({dict("食飯", "tsia̍h-pn̄g", 1)}), kEngine, [] {
    engine::AppConfig poj;
    poj.set_input_mode("poj");
    return poj;
  }());
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->predictions_size(), 1);
  EXPECT_EQ(result->predictions(0).hanji(), "食飯");
  EXPECT_EQ(result->predictions(0).tl(), "tsia̍h-pn̄g");
}

TEST(Filter, Limits) {
  std::vector<Row> rows;
  // Distinct Hanji keep the 40 rows from merging although they share a reading, and the scores
  // fall from 100 to 61.
  for (int i = 0; i < 40; ++i) rows.push_back(dict("字" + std::to_string(i), "ji", 100 - i));
  // Zero and negative limits both mean 30, and a limit above the number of rows keeps them all.
  const std::pair<std::int32_t, int> limits[] = {
      {0, 30}, {-4, 30}, {5, 5}, {40, 40}, {std::numeric_limits<std::int32_t>::max(), 40}};
  for (const auto& [limit, kept] : limits) {
    SCOPED_TRACE(limit);
    const auto result = filter::filter(request(rows, limit), kEngine, tl_config());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->predictions_size(), kept);
  }
  EXPECT_EQ(api::effective_prediction_limit(0), 30);
  EXPECT_EQ(api::effective_prediction_limit(5), 5);
  // Twice the effective limit is read from a source: 5 gives 10, and -1 becomes 30 and gives 60.
  // The largest limit gives 4294967294, which needs an unsigned or wider type.
  EXPECT_EQ(api::source_read_limit(5), 10u);
  EXPECT_EQ(api::source_read_limit(-1), 60u);
  EXPECT_EQ(api::source_read_limit(std::numeric_limits<std::int32_t>::max()), 4294967294u);
}

// Generation 4 against the engine's 5 is a successful answer with no rows, not an error, and it
// comes before source 9 could be refused. At the current generation a single row with source 0
// refuses the whole request, valid rows included.
TEST(Filter, StaleRequestsAreNeverRead) {
  const auto stale =
      filter::filter(request({{"飯", "pn̄g", 1, 0, 9}}, 0, kNow, 4), kEngine, tl_config());
  ASSERT_TRUE(stale.has_value());
  EXPECT_TRUE(stale->was_stale());
  EXPECT_EQ(stale->predictions_size(), 0);
  const auto invalid = filter::filter(request({dict("飯", "pn̄g", 1), {"菜", "tshài", 1, 0, 0}}),
                                      kEngine, tl_config());
  ASSERT_FALSE(invalid.has_value());
  EXPECT_EQ(invalid.error(), api::NextWordError::InvalidSource);
}

// Hyphens and ASCII spaces go, tone marks stay. The wide space and the long dash are no separators
// here.
TEST(Filter, SeparatorlessForm) {
  EXPECT_EQ(phonetics::strings::separatorless_form("tsia̍h-pn̄g ê-sî"), "tsia̍hpn̄gêsî");
  EXPECT_EQ(phonetics::strings::separatorless_form("a\u3000b—c"), "a\u3000b—c");
}

}  // namespace
}  // namespace hoana::nextword
