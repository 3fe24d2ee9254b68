/*
 * Pins the order of candidates field by field, then checks that the sort gives that same order on
 * short and long lists. Most tests edit a baseline RankFacts and look either at CandidateSortKey
 * itself or at the labels that come out of sort_by_candidate_key. Up to 20 keys and more than 20
 * take different paths, so list sizes on both sides of that limit are used. The last test calls
 * the detail functions directly and takes a standard stable sort over the key's own comparison as
 * its reference.
 */
#include "engine/ranking/sort_key.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace hoana::ranking::sort_key {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The most negative finite double. The similarly named min() would be the smallest positive normal
// value, which is not what a NaN is ranked as.
constexpr double kLowest = std::numeric_limits<double>::lowest();
constexpr std::uint32_t kTargetEnd = 4;

// Move-only, so the sort is shown never to copy a candidate.
struct Item {
  std::string label;
  RankFacts facts;
  // The default initializer lets items_of build an Item from a label and facts alone. The
  // unique_ptr deletes the copy constructor, so a copy inside the sort would fail to compile.
  std::unique_ptr<int> payload = std::make_unique<int>(0);

  // Passed as a member function pointer, which meets FactsOf because the sort calls it through
  // std::invoke. It must stay const, since the sort hands over each candidate as const.
  RankFacts rank_facts() const { return facts; }
};

using Edit = void (*)(RankFacts&);

// An exact kautian match over the whole target span, no boost, no context.
RankFacts facts(Edit edit) {
  // Fields not set here keep their defaults: exact kind, zero boost, neutral context rank and not
  // custom. Changing a value here shifts every case that relies on it, such as the score of 10
  // that other candidates are measured against.
  RankFacts f;
  f.span_start = 0;
  f.span_end = kTargetEnd;
  f.score = 10.0F;
  f.frequency = 10;
  f.order_key = 5;
  f.source_flags = 0x1;
  // The edit runs last so that it can override any baseline value. Edit is a plain function
  // pointer, so lambdas passed here cannot capture.
  edit(f);
  return f;
}

std::vector<std::string> labels(const std::vector<Item>& items) {
  std::vector<std::string> out;
  for (const Item& item : items) out.push_back(item.label);
  return out;
}

std::vector<Item> items_of(const std::vector<std::pair<std::string, RankFacts>>& specs) {
  std::vector<Item> items;
  // Builds a temporary and moves it in; an Item that already has a name could not be pushed
  // without std::move.
  for (const auto& [label, f] : specs) items.push_back({label, f});
  return items;
}

std::vector<std::string> sorted_labels(std::vector<Item> items, std::uint32_t target_end) {
  return labels(sort_by_candidate_key(std::move(items), &Item::rank_facts, target_end));
}

// In every case `first` must come before `second` although `second` is earlier in the list;
// the second's edits make it better in the fields after the one under test, so a tie there
// would let it win.
TEST(CandidateSortKeyTest, EachFieldDecidesInItsTurn) {
  struct Case {
    const char* name;
    Edit first;
    Edit second;
  };
  const Case cases[] = {
      {"span end: matching end over a boosted longer span", [](RankFacts&) {},
       [](RankFacts& f) { f.span_end = 6, f.frequency_boost = 3.0; }},
      {"span end: matching end over a boosted shorter span", [](RankFacts&) {},
       [](RankFacts& f) { f.span_end = 2, f.frequency_boost = 3.0; }},
      {"span end: two mismatches tie and fall through",
       [](RankFacts& f) { f.span_end = 6, f.frequency_boost = 1.0; },
       [](RankFacts& f) { f.span_end = 2; }},
      {"abbreviation: a partial prefix over a boosted abbreviation",
       [](RankFacts& f) { f.kind = CandidateKind::PartialPrefix; },
       [](RankFacts& f) { f.kind = CandidateKind::Abbreviation, f.frequency_boost = 3.0; }},
      {"boost tier: boosted partial prefix over plain exact",
       [](RankFacts& f) { f.kind = CandidateKind::PartialPrefix, f.frequency_boost = 0.5; },
       [](RankFacts&) {}},
      {"boost tier: custom over plain dictionary",
       [](RankFacts& f) {
         // This candidate is worse in kind, order key and score, yet its tier 1 is compared before
         // all three and beats the plain entry's tier 2.
         f.is_custom = true, f.kind = CandidateKind::PartialPrefix, f.order_key = 0xFFFF,
         f.score = 0;
       },
       [](RankFacts&) {}},
      {"boost tier: a NaN boost is not boosted",
       [](RankFacts& f) { f.is_custom = true, f.kind = CandidateKind::PartialPrefix; },
       [](RankFacts& f) { f.frequency_boost = kNan; }},
      {"boost tier: a custom entry with a NaN boost stays in the custom tier",
       [](RankFacts& f) { f.kind = CandidateKind::PartialPrefix, f.frequency_boost = 0.1; },
       [](RankFacts& f) { f.is_custom = true, f.frequency_boost = kNan; }},
      {"kind: exact over partial prefix", [](RankFacts&) {},
       [](RankFacts& f) { f.kind = CandidateKind::PartialPrefix, f.order_key = 0, f.score = 99; }},
      {"boost: larger first", [](RankFacts& f) { f.frequency_boost = 2.0; },
       [](RankFacts& f) { f.frequency_boost = 1.0, f.context_rank = 0; }},
      {"boost: +0 before -0", [](RankFacts& f) { f.frequency_boost = 0.0; },
       [](RankFacts& f) { f.frequency_boost = -0.0, f.context_rank = 0; }},
      {"boost: NaN below any number", [](RankFacts& f) { f.frequency_boost = -1.0; },
       [](RankFacts& f) { f.frequency_boost = kNan, f.context_rank = 0; }},
      {"boost: NaN above minus infinity", [](RankFacts& f) { f.frequency_boost = kNan; },
       [](RankFacts& f) { f.frequency_boost = -kInf, f.context_rank = 0; }},
      {"boost: NaN ties with the lowest finite value and falls through",
       [](RankFacts& f) { f.frequency_boost = kLowest, f.context_rank = 0; },
       [](RankFacts& f) { f.frequency_boost = kNan, f.context_rank = 1; }},
      {"context rank: smaller first", [](RankFacts& f) { f.context_rank = 0; },
       [](RankFacts& f) { f.context_rank = 1, f.order_key = 0; }},
      {"order key: smaller first", [](RankFacts& f) { f.order_key = 1; },
       [](RankFacts& f) { f.order_key = 2, f.score = 99; }},
      {"score: larger first", [](RankFacts& f) { f.score = 20; },
       [](RankFacts& f) { f.score = 10, f.frequency = 99; }},
      {"score: NaN below any number", [](RankFacts& f) { f.score = -1; },
       [](RankFacts& f) { f.score = std::nanf(""), f.frequency = 99; }},
      {"score: NaN above minus infinity", [](RankFacts& f) { f.score = std::nanf(""); },
       [](RankFacts& f) { f.score = -std::numeric_limits<float>::infinity(), f.frequency = 99; }},
      {"score: +0 before -0", [](RankFacts& f) { f.score = 0.0F; },
       [](RankFacts& f) { f.score = -0.0F, f.frequency = 99; }},
      {"frequency: larger first", [](RankFacts& f) { f.frequency = 20, f.span_start = 2; },
       [](RankFacts& f) { f.frequency = 10; }},
      {"span length: longer first", [](RankFacts& f) { f.source_flags = 0x40; },
       [](RankFacts& f) { f.span_start = 2; }},
      {"span length: a zero-length span is the shortest",
       [](RankFacts& f) { f.span_start = 3, f.source_flags = 0x40; },
       [](RankFacts& f) { f.span_start = kTargetEnd; }},
      {"span length: a reversed span counts as zero",
       [](RankFacts& f) { f.span_start = 3, f.source_flags = 0x40; },
       [](RankFacts& f) { f.span_start = 9; }},
      {"source: stti before kungge although its bit is higher",
       [](RankFacts& f) { f.source_flags = 0x80; }, [](RankFacts& f) { f.source_flags = 0x40; }},
      {"source: custom before kautian",
       [](RankFacts& f) { f.is_custom = true, f.source_flags = 0, f.frequency_boost = 1.0; },
       [](RankFacts& f) { f.frequency_boost = 1.0; }},
      {"source: an unknown source last", [](RankFacts& f) { f.source_flags = 0x40; },
       [](RankFacts& f) { f.source_flags = 0x1000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RankFacts first = facts(c.first);
    const RankFacts second = facts(c.second);
    // The indices 1 and 0 give the second candidate the better position, so a field that fails to
    // decide cannot pass by luck of position.
    EXPECT_LT(CandidateSortKey(first, kTargetEnd, 1), CandidateSortKey(second, kTargetEnd, 0));
    // The list is sorted from both starting orders: one needs a swap and the other must be left as
    // it is, which covers both the moving and the skipping branch of the in-place reordering.
    EXPECT_EQ(sorted_labels(items_of({{"second", second}, {"first", first}}), kTargetEnd),
              (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(sorted_labels(items_of({{"first", first}, {"second", second}}), kTargetEnd),
              (std::vector<std::string>{"first", "second"}));
  }
}

TEST(CandidateSortKeyTest, PositionBreaksTheLastTie) {
  const RankFacts same = facts([](RankFacts&) {});
  EXPECT_LT(CandidateSortKey(same, kTargetEnd, 0), CandidateSortKey(same, kTargetEnd, 1));
  // Equality takes in the position too, so two keys from the same facts are equal just when their
  // indices match.
  EXPECT_EQ(CandidateSortKey(same, kTargetEnd, 3), CandidateSortKey(same, kTargetEnd, 3));
  // Facts that differ only where the key does not look (a NaN boost against the lowest finite
  // one, two different mismatching ends) still tie up to the position.
  const RankFacts nan_boost = facts([](RankFacts& f) { f.frequency_boost = kNan; });
  const RankFacts lowest_boost = facts([](RankFacts& f) { f.frequency_boost = kLowest; });
  // Checked with the two boosts in either position. A single check would also pass if one of them
  // ranked strictly ahead; index 0 winning both times shows that they tie.
  EXPECT_LT(CandidateSortKey(nan_boost, kTargetEnd, 0),
            CandidateSortKey(lowest_boost, kTargetEnd, 1));
  EXPECT_LT(CandidateSortKey(lowest_boost, kTargetEnd, 0),
            CandidateSortKey(nan_boost, kTargetEnd, 1));
}

TEST(CandidateSortKeyTest, FieldValues) {
  // Several unusual values go into one key so that the stored fields can be read back directly,
  // not merely inferred from an ordering.
  const RankFacts nan_both = facts([](RankFacts& f) {
    f.frequency_boost = kNan, f.score = std::nanf(""), f.context_rank = 0, f.span_start = 9;
  });
  const CandidateSortKey key(nan_both, kTargetEnd, 7);
  // A NaN boost does not count as boosted and the entry is not custom, which leaves tier 2.
  EXPECT_EQ(key.boost_tier, 2);
  EXPECT_EQ(key.frequency_boost, kLowest);
  EXPECT_EQ(key.score, kLowest);
  // The span runs from 9 to 4. Plain unsigned subtraction would wrap to 4294967291 and make this
  // the longest span; the key holds 0 instead.
  EXPECT_EQ(key.span_len, 0U);
  EXPECT_EQ(key.context_rank, 0);
  EXPECT_EQ(key.position, 7U);
  EXPECT_EQ(CandidateSortKey::without_context(nan_both, kTargetEnd, 7).context_rank,
            context::kNeutralRank);
}

TEST(CandidateSortKeyTest, WithoutContextIgnoresTheContextRank) {
  // The two candidates disagree on purpose: this one has the better context rank (0 against 1),
  // the other the better order key (1 against 2). Context rank is compared first, so it wins in
  // the full key. With both ranks set to neutral, the order key decides and the result flips.
  const RankFacts followed = facts([](RankFacts& f) { f.context_rank = 0, f.order_key = 2; });
  const RankFacts unrelated = facts([](RankFacts& f) { f.context_rank = 1, f.order_key = 1; });
  EXPECT_LT(CandidateSortKey(followed, kTargetEnd, 1), CandidateSortKey(unrelated, kTargetEnd, 0));
  EXPECT_LT(CandidateSortKey::without_context(unrelated, kTargetEnd, 1),
            CandidateSortKey::without_context(followed, kTargetEnd, 0));
}

TEST(SourceClassTest, FirstPreferredBitDecides) {
  struct Case {
    bool is_custom;
    std::uint16_t flags;
    int expected;
  };
  // When several bits are set, the order of preference counts and not the size of the bit: 0xC0
  // holds both 0x80 and 0x40 and gives 3, while 0x42 gives 2. 0x3C sets four bits, none of them
  // recognised, and so gives 5 like an empty set.
  const Case cases[] = {
      {true, 0x1, 0},   {true, 0, 0},     {false, 0x1, 1},    {false, 0x2, 2},
      {false, 0x80, 3}, {false, 0x40, 4}, {false, 0x3, 1},    {false, 0xC0, 3},
      {false, 0x42, 2}, {false, 0, 5},    {false, 0x1000, 5}, {false, 0x3C, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.is_custom) + " " + std::to_string(c.flags));
    EXPECT_EQ(source_class(c.is_custom, c.flags), c.expected);
  }
}

TEST(SortByCandidateKeyTest, EmptyAndSingleComeBackUnchanged) {
  // The explicit vector type is needed because the candidate type is deduced from the argument,
  // and a bare {} would give nothing to deduce from.
  EXPECT_TRUE(sort_by_candidate_key(std::vector<Item>{}, &Item::rank_facts, kTargetEnd).empty());
  // Even a candidate whose key would be poor elsewhere.
  const RankFacts poor =
      facts([](RankFacts& f) { f.span_end = 9, f.kind = CandidateKind::Abbreviation; });
  EXPECT_EQ(sorted_labels(items_of({{"only", poor}}), kTargetEnd),
            (std::vector<std::string>{"only"}));
}

TEST(SortByCandidateKeyTest, EqualKeysKeepInputOrderOnBothPaths) {
  // 20 is the longest list sorted by insertion and 21 the shortest that takes the packed path; 5
  // and 60 lie well inside each. Keep the pair next to the limit if the limit moves.
  for (int n : {5, 20, 21, 60}) {
    SCOPED_TRACE(n);
    std::vector<std::pair<std::string, RankFacts>> specs;
    std::vector<std::string> expected;
    for (int i = 0; i < n; ++i) {
      specs.emplace_back(std::to_string(i), facts([](RankFacts&) {}));
      expected.push_back(std::to_string(i));
    }
    EXPECT_EQ(sorted_labels(items_of(specs), kTargetEnd), expected);
  }
}

// A typical list for input whose target end is 6: the order is the one a user should see.
TEST(SortByCandidateKeyTest, MixedListInOfferingOrder) {
  auto with = [](Edit edit) {
    // The baseline span ends at 4, which would be a mismatch for the target end of 6 used here, so
    // the end is moved before the case's own edit runs.
    RankFacts f = facts([](RankFacts& g) { g.span_end = 6; });
    edit(f);
    return f;
  };
  const std::vector<std::pair<std::string, RankFacts>> specs = {
      {"short boosted word", with([](RankFacts& f) { f.span_end = 3, f.frequency_boost = 4; })},
      {"partial",
       with([](RankFacts& f) { f.kind = CandidateKind::PartialPrefix, f.order_key = 0; })},
      {"learned", with([](RankFacts& f) { f.order_key = 0xFFFF, f.source_flags = 0; })},
      {"common word", with([](RankFacts& f) { f.order_key = 2, f.score = 500; })},
      {"stti twin", with([](RankFacts& f) { f.order_key = 1, f.source_flags = 0x80; })},
      {"abbreviation",
       with([](RankFacts& f) { f.kind = CandidateKind::Abbreviation, f.frequency_boost = 2; })},
      {"first word", with([](RankFacts& f) { f.order_key = 1; })},
      {"custom", with([](RankFacts& f) {
         f.is_custom = true, f.order_key = 0xFFFF, f.score = 0, f.source_flags = 0;
       })},
      {"chosen before", with([](RankFacts& f) { f.frequency_boost = 0.8, f.order_key = 9; })},
  };
  // The boost of 0.8 puts "chosen before" in tier 0, ahead of "custom" in tier 1. "first word" and
  // "stti twin" tie down to source class, 1 against 3. "common word" follows despite its score of
  // 500, because order key 2 is compared before score. "abbreviation" and "short boosted word"
  // carry boosts, but the abbreviation and span end checks come before the boost tier.
  const std::vector<std::string> expected = {"chosen before", "custom",       "first word",
                                             "stti twin",     "common word",  "learned",
                                             "partial",       "abbreviation", "short boosted word"};
  EXPECT_EQ(sorted_labels(items_of(specs), 6), expected);

  // Three copies take the merge path; copies of one candidate stay in input order.
  std::vector<std::pair<std::string, RankFacts>> tripled;
  // Nine specs times three give 27 candidates, above the limit of 20. Whole copies of the list
  // follow each other, so equal candidates start nine places apart and must be brought together in
  // copy order.
  for (int copy = 0; copy < 3; ++copy) {
    for (const auto& [label, f] : specs) tripled.emplace_back(label + std::to_string(copy), f);
  }
  std::vector<std::string> tripled_expected;
  for (const std::string& label : expected) {
    for (int copy = 0; copy < 3; ++copy) tripled_expected.push_back(label + std::to_string(copy));
  }
  EXPECT_EQ(sorted_labels(items_of(tripled), 6), tripled_expected);
}

// Long lists take a faster path than the field-by-field comparison; on keys that tie in every
// pattern of fields it must give the comparison's own order, whole or cut short.
TEST(SortKeysTest, LongListsSortAsTheComparisonDoes) {
  // NaN of both signs, both infinities and both zeros are the values where ordinary < and the
  // total order disagree or where a packed form could easily go astray.
  const std::vector<double> doubles = {kNan, -kNan, kInf, -kInf, kLowest, 0.0, -0.0, 0.5, 4.0};
  // A fixed seed makes each run draw the same keys, so a failure can be repeated. Adding or
  // reordering draws changes all the keys after them.
  std::uint32_t seed = 12345;
  const auto next = [&](std::uint32_t n) {
    // Unsigned arithmetic wraps modulo 2^32, which is well defined and intended here.
    seed = seed * 1664525U + 1013904223U;
    // The low 8 bits are dropped because they repeat with short periods: the lowest one simply
    // alternates, which would make next(2) follow a fixed pattern.
    return (seed >> 8) % n;
  };
  for (const std::size_t n : {21U, 64U, 300U}) {
    SCOPED_TRACE(n);
    std::vector<CandidateSortKey> keys;
    for (std::size_t i = 0; i < n; ++i) {
      RankFacts f;
      // Starts of 0 to 2 against ends that can be as low as 0 produce forward, empty and reversed
      // spans.
      f.span_start = next(3);
      f.span_end = next(2) == 0 ? kTargetEnd : next(6);
      f.kind = static_cast<CandidateKind>(next(3));
      f.is_custom = next(4) == 0;
      f.frequency_boost = doubles[next(static_cast<std::uint32_t>(doubles.size()))];
      f.score = static_cast<float>(doubles[next(static_cast<std::uint32_t>(doubles.size()))]);
      // Draws 0 or one of the two largest 32-bit values, covering both extremes of a descending
      // field and neighbours that differ by 1.
      f.frequency = next(2) == 0 ? 0 : 0xFFFFFFFF - next(2);
      // Half the keys get the value of user entries and the rest 0 to 2, so ties are common and
      // later fields often have to decide.
      f.order_key = static_cast<std::uint16_t>(next(2) == 0 ? 0xFFFF : next(3));
      f.context_rank = static_cast<std::uint8_t>(next(2) == 0 ? 255 : next(3));
      f.source_flags = static_cast<std::uint16_t>(next(2) == 0 ? 0x1 : 0x80);
      // Few positions, so that keys also tie on every field.
      keys.emplace_back(f, kTargetEnd, static_cast<std::uint32_t>(next(8)));
    }
    std::vector<CandidateSortKey> want = keys;
    // Uses the field-by-field operator of the key, so the expected order does not depend on the
    // packed path under test.
    std::stable_sort(want.begin(), want.end());
    // Turns each key into text so that a mismatch prints readable values. The sign bits are
    // written out because +0 and -0 compare equal as numbers but have different places in the
    // order.
    const auto fields = [](const std::vector<CandidateSortKey>& ks) {
      std::vector<std::string> out;
      for (const CandidateSortKey& k : ks) {
        out.push_back(std::to_string(k.span_end_mismatch) + std::to_string(k.boost_tier) +
                      std::to_string(static_cast<int>(k.kind)) + "/" +
                      std::to_string(k.frequency_boost) + "/" + std::to_string(k.context_rank) +
                      "/" + std::to_string(k.order_key) + "/" +
                      std::to_string(std::signbit(k.score)) + std::to_string(k.score) + "/" +
                      std::to_string(k.frequency) + "/" + std::to_string(k.span_len) + "/" +
                      std::to_string(k.source_class) + "/" + std::to_string(k.position) + "/" +
                      std::to_string(std::signbit(k.frequency_boost)));
      }
      return out;
    };
    std::vector<CandidateSortKey> whole = keys;
    detail::sort_keys(whole);
    EXPECT_EQ(fields(whole), fields(want));
    // Takes the shortest prefix, one of 20, and all but one key. For n = 21 the last two are the
    // same count.
    for (const std::size_t count : {std::size_t{1}, std::size_t{20}, n - 1}) {
      std::vector<CandidateSortKey> first = keys;
      detail::sort_first_keys(first, count);
      // Asserted, not just expected: the erase below needs at least count elements, and the keys
      // past the prefix must still be there.
      ASSERT_EQ(first.size(), n);
      EXPECT_EQ(fields(first).front(), fields(want).front());
      // The order after the first count keys is unspecified, so the tail is cut off before
      // comparing.
      first.erase(first.begin() + static_cast<std::ptrdiff_t>(count), first.end());
      std::vector<CandidateSortKey> want_first(want.begin(), want.begin() + count);
      EXPECT_EQ(fields(first), fields(want_first)) << "first " << count;
    }
  }
}

}  // namespace
}  // namespace hoana::ranking::sort_key
