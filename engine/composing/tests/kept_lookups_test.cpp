// The list a key gets with the lookups kept from earlier keys equals the list a thread that
// kept nothing builds for the same composition.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/composing/kept/clock_order.h"
#include "engine/composing/kept/context_key.h"
#include "engine/composing/requests.h"
#include "engine/composing/shadow.h"
#include "engine/composing/syllabifier.h"
#include "engine/composing/tests/fixture_dictionary.h"
#include "engine/lexicon/continuous/candidate.h"
#include "engine/lexicon/syllable_inventory.h"
#include "engine/phonetics/unicode.h"
#include "engine/ranking/context.h"
#include "protos/common.pb.h"
#include "protos/composing.pb.h"
#include "protos/text_format.h"

namespace hoana::composing {
namespace {

std::string list_of(const api::Engine& engine, const engine::AppConfig& config,
                    const engine::FetchAtPos& message = {}, const api::UserRows& rows = {},
                    const ranking::context::ContextRanks& ranks = {}) {
  const engine::ComposingResponse answer =
      requests::query(requests::fetch_at_pos_intent(message, rows, ranks), engine, config);
  return protos::to_text(answer.continuous(), false);
}

engine::AppConfig tl_hanji_first() {
  engine::AppConfig config;
  config.set_input_mode("tl");
  config.set_is_hanji_first(true);
  return config;
}

TEST(KeptLookups, ListsEqualAFreshThreadsKeyByKey) {
  testing::install_dictionary_dir(SOWLAN_SHIPPED_DICTIONARIES_DIR);
  struct Case {
    const char* mode;
    const char* keys;
  };
  const Case cases[] = {
      {"tl", "guakinajitbehkhitaipaktsiahpng"}, {"tl", "gua2kin1a2jit8beh4khi3"},
      {"poj", "kin1a2jit8thinn1khi3chin1ho2"},  {"tl", "tshiannlilaiguntau"},
      {"tl", "Tsiah8-png7 koh4--beh4khi3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    engine::AppConfig config;
    config.set_input_mode(c.mode);
    config.set_is_hanji_first(true);
    api::Engine engine;
    const std::string keys = c.keys;
    for (auto item : phonetics::unicode::code_points(keys)) {
      engine.apply(api::intent::Append{keys.substr(item.offset, item.length)}, config);
      const std::string kept = list_of(engine, config);
      std::string fresh;
      std::thread([&] { fresh = list_of(engine, config); }).join();
      ASSERT_EQ(kept, fresh) << "after " << keys.substr(0, item.offset + item.length);
    }
  }
}

// A key's two passes as the stores route runs them: its custom word alone, then with usage rows
// for words of the list, which rank them anew; then other usage rows, the first again and a
// later clock, with and without usage rows; then rows whose order the clock alone sets, and rows
// met again a little and much later. Lists and walks kept for one set of rows are never served
// for another, nor a list kept at one clock at another that orders its rows otherwise.
TEST(KeptLookups, ListsRankedWithEachSetOfUserRowsEqualAFreshThreads) {
  constexpr std::int64_t kLater = 1000000000000;
  testing::install_dictionary_dir(SOWLAN_SHIPPED_DICTIONARIES_DIR);
  const engine::AppConfig config = tl_hanji_first();
  api::UserRows first;
  first.custom.push_back({"tsia̍h-pn̄g", std::string("食崩")});
  api::Engine engine;
  const std::string keys = "tsiahpngbekhi";
  for (auto item : phonetics::unicode::code_points(keys)) {
    engine.apply(api::intent::Append{keys.substr(item.offset, item.length)}, config);
    SCOPED_TRACE(keys.substr(0, item.offset + item.length));
    engine::FetchAtPos message;
    message.set_now_ms(2000);
    const engine::ComposingResponse listed =
        requests::query(requests::fetch_at_pos_intent(message, first, {}), engine, config);
    const auto& candidates = listed.continuous().candidates();
    // Usage rows for the list's last word alone; then for every word, the later the more used,
    // which turns the ranking of each span round; then every word used by turns at the start and
    // just before the later clock, whose order the clock alone sets: at 2000 the late uses lie
    // ahead and count nothing, at the later clock the early ones have decayed.
    api::UserRows second = first;
    api::UserRows other = first;
    api::UserRows turns = first;
    for (int at = 0; at < candidates.size(); ++at) {
      const auto& c = candidates[at];
      if (at + 1 == candidates.size()) {
        second.frequency.insert(c.display_text(), c.canonical_tl(), {90, 1000});
      }
      other.frequency.insert(c.display_text(), c.canonical_tl(), {at, 1000});
      turns.frequency.insert(c.display_text(), c.canonical_tl(),
                             {90, at % 2 == 0 ? 1000 : kLater - 1000});
    }
    const std::pair<const api::UserRows*, std::int64_t> passes[] = {
        {&first, 2000},    {&second, 2000},  {&other, 2000}, {&second, 2000},
        {&second, kLater}, {&first, kLater}, {&turns, 2000}, {&turns, kLater},
        {&other, 2001},    {&other, kLater}, {&turns, 2500}, {&second, 3000}};
    for (std::size_t pass = 0; pass < std::size(passes); ++pass) {
      const auto& [rows, now_ms] = passes[pass];
      message.set_now_ms(now_ms);
      const std::string kept = list_of(engine, config, message, *rows);
      std::string fresh;
      std::thread([&] { fresh = list_of(engine, config, message, *rows); }).join();
      ASSERT_EQ(kept, fresh) << "pass " << pass;
    }
  }
}

// Two clocks order the rows alike only where the same rows boost and their boosts compare alike,
// ties included: a row used ahead of one clock, or faded to nothing at the other, tells them
// apart. Where they agree, a boost of one clock is the same row's at the other.
TEST(KeptLookups, ClockOrdersAgreeOnlyWhereTheRowsBoostAndCompareAlike) {
  using ranking::score::FrequencyData;
  constexpr std::int64_t kLate = 1500000000000;
  constexpr std::int64_t kFaded = 2000000000000;
  // Two rows alike, one used less, one never, one used at 5000 and one much later.
  const FrequencyData rows[] = {{10, 1000}, {5, 1000},  {0, 0},
                                {10, 1000}, {10, 5000}, {10, 1000000000000}};
  std::vector<const FrequencyData*> ordered;
  for (const FrequencyData& row : rows) ordered.push_back(&row);
  struct Case {
    std::int64_t before;
    std::int64_t after;
    bool alike;
  };
  const Case cases[] = {
      {2000, 2500, true},            // the row of 5000 ahead of both
      {2000, 6000, false},           // ... and then behind
      {1000000001000, kLate, true},  // every row used, and faded alike
      {kLate, kFaded, false},        // the oldest faded to nothing, the latest not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    const kept::ClockOrder before(ordered, c.before);
    const kept::ClockOrder after(ordered, c.after);
    ASSERT_EQ(before.same_order(after), c.alike);
    if (!c.alike) continue;
    for (const FrequencyData& row : rows) {
      const double was = lexicon::continuous::candidate::frequency_boost(row, c.before);
      EXPECT_EQ(before.boost_at(was, after),
                lexicon::continuous::candidate::frequency_boost(row, c.after));
    }
    EXPECT_EQ(before.boost_at(0.123, after), std::nullopt);
  }
}

// A short text's list kept with usage rows stands at a later clock that orders the rows alike
// only where the walk chooses the same sentence: a two-syllable word used once turns the sentence
// while its use is fresh, and no longer years later, though it boosts and ranks first both times.
TEST(KeptLookups, ListsKeptAtOneClockServeAnotherOnlyWhereTheWalkAgrees) {
  constexpr std::int64_t kYearsLater = 1000000000000;
  testing::install_dictionary_dir(SOWLAN_SHIPPED_DICTIONARIES_DIR);
  const engine::AppConfig config = tl_hanji_first();
  std::size_t turned = 0;
  for (const char* text : {"kaki", "bihun", "sisi"}) {
    SCOPED_TRACE(text);
    api::Engine engine;
    const std::string keys = text;
    for (const char key : keys) engine.apply(api::intent::Append{std::string(1, key)}, config);
    engine::FetchAtPos message;
    message.set_now_ms(2000);
    const engine::ComposingResponse listed =
        requests::query(requests::fetch_at_pos_intent(message, {}, {}), engine, config);
    for (const auto& c : listed.continuous().candidates()) {
      if (std::count(c.canonical_tl().begin(), c.canonical_tl().end(), '-') != 1) continue;
      SCOPED_TRACE(c.display_text());
      api::UserRows used;
      used.frequency.insert(c.display_text(), c.canonical_tl(), {40, 1000});
      std::vector<std::string> sentences;
      for (const std::int64_t now_ms : {std::int64_t{2000}, kYearsLater}) {
        message.set_now_ms(now_ms);
        const engine::ComposingResponse kept =
            requests::query(requests::fetch_at_pos_intent(message, used, {}), engine, config);
        std::string fresh;
        std::thread([&] { fresh = list_of(engine, config, message, used); }).join();
        ASSERT_EQ(protos::to_text(kept.continuous(), false), fresh) << "at " << now_ms;
        ASSERT_GE(kept.continuous().candidates_size(), 2);
        sentences.push_back(kept.continuous().candidates(1).display_text());
      }
      turned += sentences[0] == c.display_text() && sentences[1] != c.display_text();
    }
  }
  // The case reads what it means to: some word turned the sentence and then no longer did.
  EXPECT_GT(turned, 0U);
}

// Best words ranked with one set of rows serve another only for the spans whose words the two
// rank alike. Each set below differs from the one before in one row of 起 (khí), a homophone of
// the sentence's 去 that no list of the text shows: the row reaches only the span of khi inside
// the sentence, and turns its word. A key that left such a row out would serve 去 where a fresh
// thread ranks 起, or the other way round, and so would a second pass that took the first
// pass's walk as it is. Custom words of one place but other content are told apart too.
TEST(KeptLookups, BestWordsServeOtherRowsOnlyWhereTheRowsReachingThemAgree) {
  testing::install_dictionary_dir(SOWLAN_SHIPPED_DICTIONARIES_DIR);
  const engine::AppConfig config = tl_hanji_first();
  api::Engine engine;
  const std::string keys = "guakhitsiahpng";
  for (auto item : phonetics::unicode::code_points(keys)) {
    engine.apply(api::intent::Append{keys.substr(item.offset, item.length)}, config);
  }
  // A short text too, whose whole lists are kept with the rows' whole key.
  api::Engine short_text;
  for (const char* key : {"k", "h", "i"}) short_text.apply(api::intent::Append{key}, config);
  engine::FetchAtPos message;
  message.set_now_ms(2000);
  // A rank of a word the text never reads, so that every set below ranks by context.
  ranking::context::ContextRanks other;
  other.insert("某", "bóo", 1);
  ranking::context::ContextRanks ranked = other;
  ranked.insert("起", "khí", 0);
  ranking::context::ContextRanks outranked = other;
  outranked.insert("起", "khí", 3);
  api::UserRows none;
  api::UserRows used;
  used.frequency.insert("起", "khí", {20, 1000});
  api::UserRows used_before;
  used_before.frequency.insert("起", "khí", {20, 3000});
  api::UserRows custom;
  custom.custom.push_back({"khí", std::string("豈")});
  api::UserRows other_custom;
  other_custom.custom.push_back({"khì", std::string("器")});
  struct Pass {
    const api::UserRows* rows;
    const ranking::context::ContextRanks* ranks;
    const char* sentence;
  };
  const Pass passes[] = {
      {&none, &other, "我去食飯"},
      {&none, &ranked, "我起食飯"},
      {&none, &other, "我去食飯"},
      {&none, &outranked, "我去食飯"},
      {&none, &ranked, "我起食飯"},
      {&used, &other, "我起食飯"},
      {&used_before, &other, "我去食飯"},
      {&none, &other, "我去食飯"},
      {&custom, &other, "我豈食飯"},
      {&other_custom, &other, "我器食飯"},
      {&custom, &other, "我豈食飯"},
      {&used, &ranked, "我起食飯"},
      {&none, &ranked, "我起食飯"},
      {&none, &other, "我去食飯"},
      // A second pass: the walk of the rows before, less the reads its usage row reaches.
      {&used, &other, "我起食飯"},
  };
  for (std::size_t pass = 0; pass < std::size(passes); ++pass) {
    SCOPED_TRACE(pass);
    const Pass& p = passes[pass];
    const engine::ComposingResponse kept =
        requests::query(requests::fetch_at_pos_intent(message, *p.rows, *p.ranks), engine, config);
    std::string fresh;
    std::thread([&] { fresh = list_of(engine, config, message, *p.rows, *p.ranks); }).join();
    ASSERT_EQ(protos::to_text(kept.continuous(), false), fresh);
    // The row turned the sentence, as the pass expects: the case reads what it means to.
    ASSERT_GE(kept.continuous().candidates_size(), 2);
    EXPECT_EQ(kept.continuous().candidates(1).display_text(), p.sentence);
    const std::string kept_short = list_of(short_text, config, message, *p.rows, *p.ranks);
    std::string fresh_short;
    std::thread([&] {
      fresh_short = list_of(short_text, config, message, *p.rows, *p.ranks);
    }).join();
    ASSERT_EQ(kept_short, fresh_short);
  }
}

// A key's first pass starts from the walk of the key before where their rows differ in user
// words alone, as a full custom dictionary's do at nearly every key: the reads stand only on
// edges under whose text both sets file the same words. Custom words and learned phrases come
// and go key by key, under texts of spans inside the sentence and of the whole text, and in
// another order.
TEST(KeptLookups, ListsWithOtherUserWordsAtEachKeyEqualAFreshThreads) {
  testing::install_dictionary_dir(SOWLAN_SHIPPED_DICTIONARIES_DIR);
  const engine::AppConfig config = tl_hanji_first();
  // The same context rank for every set, so that each ranks with rows.
  ranking::context::ContextRanks ranks;
  ranks.insert("某", "bóo", 1);
  std::vector<api::UserRows> sets(5);
  sets[0].custom = {{"tsia̍h-pn̄g", std::string("食崩")}};
  sets[1].custom = {{"khí", std::string("豈")}, {"tsia̍h-pn̄g", std::string("食崩")}};
  sets[2].learned = {{"我去", "guá khì"}};
  sets[3].custom = {{"tsia̍h-pn̄g", std::string("食崩")}, {"khí", std::string("豈")}};
  sets[4].custom = {{"khì", std::string("器")}};
  sets[4].learned = {{"我去", "guá khì"}, {"食飯", "tsia̍h-pn̄g"}};
  api::Engine engine;
  const std::string keys = "guakhitsiahpngbekhi";
  std::size_t at = 0;
  for (auto item : phonetics::unicode::code_points(keys)) {
    engine.apply(api::intent::Append{keys.substr(item.offset, item.length)}, config);
    SCOPED_TRACE(keys.substr(0, item.offset + item.length));
    // Each key twice with other words, as the next key's text may match other custom words.
    for (std::size_t turn = 0; turn < 2; ++turn, ++at) {
      const api::UserRows& rows = sets[at % sets.size()];
      const std::string kept = list_of(engine, config, {}, rows, ranks);
      std::string fresh;
      std::thread([&] { fresh = list_of(engine, config, {}, rows, ranks); }).join();
      ASSERT_EQ(kept, fresh) << "set " << at % sets.size();
    }
  }
}

// The context ranks' text kept from the ranks before equals one written afresh, through ranks
// that differ from the last in one rank, one reading, one word more or less, or only in the
// order they were filled in.
TEST(KeptLookups, ContextKeysEqualFreshOnesAsTheRanksChange) {
  using ranking::context::ContextRanks;
  ContextRanks base;
  base.insert("去", "khì", 2);
  base.insert("起", "khí", 4);
  base.insert("食", "tsia̍h", 1);
  ContextRanks reordered;
  reordered.insert("食", "tsia̍h", 1);
  reordered.insert("起", "khí", 4);
  reordered.insert("去", "khì", 2);
  ContextRanks other_rank = base;
  other_rank.by_display["起"]["khí"] = 5;
  ContextRanks other_reading;
  other_reading.insert("去", "khì", 2);
  other_reading.insert("起", "khi", 4);
  other_reading.insert("食", "tsia̍h", 1);
  ContextRanks more = base;
  more.insert("去", "khù", 3);
  const ContextRanks* sequence[] = {&base,
                                    &base,
                                    &reordered,
                                    &other_rank,
                                    &base,
                                    &other_reading,
                                    &more,
                                    &base,
                                    &ContextRanks::empty(),
                                    &ContextRanks::empty(),
                                    &more};
  kept::ContextKey kept;
  for (std::size_t at = 0; at < std::size(sequence); ++at) {
    SCOPED_TRACE(at);
    std::string fresh;
    kept::put_context_ranks(fresh, *sequence[at]);
    ASSERT_EQ(kept.text_of(*sequence[at]), fresh);
  }
  std::string base_text;
  kept::put_context_ranks(base_text, base);
  std::string rank_text;
  kept::put_context_ranks(rank_text, other_rank);
  EXPECT_NE(base_text, rank_text);  // the texts tell the ranks apart

  // Shared ranks known again by identity, between unshared ranks and other shared ones, some of
  // the same content.
  const auto shared_base = std::make_shared<const ContextRanks>(base);
  const auto shared_more = std::make_shared<const ContextRanks>(more);
  const auto shared_reordered = std::make_shared<const ContextRanks>(reordered);
  const std::pair<const ContextRanks*, std::shared_ptr<const ContextRanks>> shared_sequence[] = {
      {shared_base.get(), shared_base},
      {shared_base.get(), shared_base},
      {&other_rank, nullptr},
      {shared_base.get(), shared_base},
      {shared_more.get(), shared_more},
      {shared_base.get(), shared_base},
      {shared_reordered.get(), shared_reordered},
      {&more, nullptr},
      {shared_reordered.get(), shared_reordered},
      {&ContextRanks::empty(), nullptr},
      {shared_more.get(), shared_more},
  };
  for (std::size_t at = 0; at < std::size(shared_sequence); ++at) {
    SCOPED_TRACE(at);
    const auto& [ranks, shared] = shared_sequence[at];
    std::string fresh;
    kept::put_context_ranks(fresh, *ranks);
    ASSERT_EQ(kept.text_of(*ranks, shared), fresh);
  }
  // Ranks that went are not known again in others made after them.
  for (const ContextRanks* next : {&other_rank, &base, &more}) {
    auto gone = std::make_shared<const ContextRanks>(reordered);
    ASSERT_NE(kept.text_of(*gone, gone), "");
    gone.reset();
    const auto made = std::make_shared<const ContextRanks>(*next);
    std::string fresh;
    kept::put_context_ranks(fresh, *next);
    ASSERT_EQ(kept.text_of(*made, made), fresh);
  }
}

// A lattice built from the ends the lattice before found equals one built afresh, whatever the
// text before was: typed on, shortened, changed inside, given tone digits, separators and
// double hyphens, or in the other romanised mode; and both hold the walks of up to eight
// syllables from every position they reach, as the syllabifier walks them one start at a time.
TEST(KeptLookups, LatticesFromKeptWalksEqualFreshOnes) {
  const auto inventory = lexicon::syllable_inventory::SyllableInventory::open(
      std::filesystem::path(SOWLAN_SHIPPED_DICTIONARIES_DIR) / "syllables.fst");
  ASSERT_TRUE(inventory);
  struct Case {
    shadow::InputMode mode;
    std::vector<std::string> texts;
  };
  std::vector<Case> cases;
  for (const shadow::InputMode mode : {shadow::InputMode::Tl, shadow::InputMode::Poj}) {
    Case typed{mode, {}};
    const std::string all = "guakinajitbehkhitaipaktsiahpngkohbehkhibuetsitkuamihkiann";
    for (std::size_t n = 1; n <= all.size(); ++n) typed.texts.push_back(all.substr(0, n));
    cases.push_back(typed);
    cases.push_back({mode,
                     {"guakinajitbehkhi", "guakinajitbehkh", "guakinajitbeh4", "guakinajitbeh4khi3",
                      "gua2kinajitbeh4khi3", "guakinajitbeh4khi3", "guakin-a-jit beh4",
                      "guakin-a-jit beh4 khi3", "guakin--a-jit", "guakinajit", "tsiahpngbehkhi",
                      "tsiah8png7behkhi", "tsiahpng7behkhi", "Tsiahpngbehkhi", "tsiahpngbehkhi"}});
  }
  for (const Case& c : cases) {
    kept::SyllableWalks walks;
    for (const std::string& text : c.texts) {
      SCOPED_TRACE(text);
      const shadow::ShadowLattice kept =
          shadow::build_shadow_lattice_with_barriers(text, *inventory, c.mode, nullptr, &walks);
      const shadow::ShadowLattice fresh =
          shadow::build_shadow_lattice_with_barriers(text, *inventory, c.mode);
      EXPECT_EQ(kept.shadow, fresh.shadow);
      EXPECT_EQ(kept.raw_offsets, fresh.raw_offsets);
      EXPECT_EQ(kept.separators, fresh.separators);
      EXPECT_EQ(kept.hyphen_runs, fresh.hyphen_runs);
      EXPECT_EQ(kept.one_syllable_segments, fresh.one_syllable_segments);
      ASSERT_EQ(kept.edges, fresh.edges);
      // Both are the walks of up to eight syllables from every position reached from the start.
      std::vector<std::pair<std::size_t, std::size_t>> walked;
      std::vector<std::size_t> queue{0};
      std::vector<bool> seen(fresh.shadow.size() + 1);
      seen[0] = true;
      for (std::size_t i = 0; i < queue.size(); ++i) {
        for (const std::size_t end : syllabifier::valid_span_endings_lowered_with_barriers(
                 fresh.shadow, queue[i], *inventory, c.mode, 8, fresh.separators)) {
          walked.emplace_back(queue[i], end);
          if (!seen[end]) {
            seen[end] = true;
            queue.push_back(end);
          }
        }
      }
      std::sort(walked.begin(), walked.end());
      ASSERT_EQ(fresh.edges, walked);
    }
  }
}

// Every change between keys that a kept lookup could outlive: edits, caret moves, settings,
// source switches, the user's rows and a re-installed dictionary. After each step the list
// equals the one a thread that kept nothing builds.
TEST(KeptLookups, ListsEqualAFreshThreadsAfterEveryChange) {
  testing::install_dictionary_dir(SOWLAN_SHIPPED_DICTIONARIES_DIR);
  // k: type the rest of the step; b: backspace; l / r: caret left / right; m: input mode;
  // d: display mode; s: the sources ("kautian" alone, or "all"); f: usage rows, then none; u: the
  // user's rows (a custom word, then none); i: the fixture set installed, then the shipped one
  // again; c: the first syllable nailed as 食; x: reset; j: syllables joined by spaces, then
  // hyphens; n: nasal markers forced to lower case, then not; e: the character before the caret
  // replaced; o / p: the double-tapped o / n turned on, then off.
  struct Step {
    char what;
    const char* arg = "";
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"backspace", {{'k', "tsiahpngb"}, {'b'}, {'b'}, {'k', "ng"}, {'b'}, {'k', "g"}}},
      {"caret", {{'k', "tsiahpng"}, {'l'}, {'l'}, {'k', "a"}, {'r'}, {'b'}, {'r'}, {'k', "8"}}},
      // The same spans with other text, at the end and inside.
      {"replace",
       {{'k', "guakhi"},
        {'e', "u"},
        {'e', "i"},
        {'k', "tsiahpng"},
        {'l'},
        {'l'},
        {'l'},
        {'l'},
        {'l'},
        {'l'},
        {'l'},
        {'l'},
        {'e', "u"},
        {'r'},
        {'e', "n"}}},
      {"separators", {{'k', "tsiah-"}, {'k', "-png"}, {'b'}, {'b'}, {'b'}, {'k', " png7"}}},
      {"settings", {{'k', "kinajit"}, {'m', "poj"}, {'k', "chin"}, {'d', "2"}, {'m', "tl"}}},
      {"sources", {{'k', "tsiahpng"}, {'s', "kautian"}, {'k', "k"}, {'s', "all"}, {'b'}}},
      {"user rows", {{'k', "tsiahpn"}, {'u'}, {'k', "g"}, {'u'}, {'b'}}},
      {"usage", {{'k', "tsiahpng"}, {'f'}, {'f'}, {'u'}, {'f'}, {'b'}, {'f'}, {'k', "g"}}},
      {"reinstall", {{'k', "tsiahpng"}, {'i'}, {'k', "koh"}, {'i'}, {'b'}}},
      // Short texts, whose whole lists are kept: each setting they read, after a nailed prefix.
      {"short texts",
       {{'k', "png"},
        {'x'},
        {'k', "tsiahpng"},
        {'c'},
        {'b'},
        {'k', "g"},
        {'j'},
        {'x'},
        {'k', "tsia"},
        {'j'},
        {'n'},
        {'k', "nn"},
        {'n'},
        {'m', "poj"},
        {'m', "tl"},
        {'u'},
        {'u'},
        {'i'},
        {'i'},
        {'s', "kautian"},
        {'s', "all"}}},
      // The typed text shown as it stands: each setting its tone marks read, the text unchanged.
      {"shown text",
       {{'m', "poj"},
        {'k', "hoo"},
        {'o'},
        {'o'},
        {'k', "ann"},
        {'p'},
        {'n'},
        {'p'},
        {'m', "tl"},
        {'b'},
        {'o'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::AppConfig config = tl_hanji_first();
    engine::FetchAtPos message;
    api::UserRows rows;
    bool fixture = false;
    api::Engine engine;
    for (const Step& step : c.steps) {
      const std::string arg = step.arg;
      switch (step.what) {
        case 'k':
          for (auto item : phonetics::unicode::code_points(arg)) {
            engine.apply(api::intent::Append{arg.substr(item.offset, item.length)}, config);
          }
          break;
        case 'b':
          engine.apply(api::intent::DeleteBackward{}, config);
          break;
        case 'l':
        case 'r':
          engine.apply(api::intent::MoveCaret{step.what == 'l' ? api::CaretDirection::Left
                                                               : api::CaretDirection::Right},
                       config);
          break;
        case 'm':
          config.set_input_mode(arg);
          break;
        case 'd':
          config.set_candidate_display_mode(
              static_cast<engine::CandidateDisplayMode>(std::stoi(arg)));
          break;
        case 's':
          if (arg == "all") {
            message.clear_toggles();
          } else {
            message.mutable_toggles()->set_kautian(true);
          }
          break;
        case 'u':
          if (rows.custom.empty()) {
            rows.custom.push_back({"tsia̍h-pn̄g", std::string("食崩")});
          } else {
            rows.custom.clear();
          }
          break;
        case 'f':
          // The usage a second ranking pass brings: the same words, ranked differently.
          if (rows.frequency.by_display.empty()) {
            rows.frequency.insert("食崩", "", {40, 1000});
            rows.frequency.insert("tsia̍h", "tsia̍h", {25, 1000});
            message.set_now_ms(2000);
          } else {
            rows.frequency = {};
          }
          break;
        case 'c':
          engine.apply(api::intent::CommitContinuous{.canonical_text = "食",
                                                     .association_tl = "tsia̍h",
                                                     .roman = "tsia̍h",
                                                     .hanji = "食",
                                                     .consumed_bytes = 5,
                                                     .script = api::CommitScript::Lead,
                                                     .syllable_count = 1},
                       config);
          break;
        case 'e':
          engine.apply(api::intent::ReplaceLast{arg}, config);
          break;
        case 'x':
          engine.apply(api::intent::Reset{}, config);
          break;
        case 'j':
          config.set_syllable_separator(config.syllable_separator() ==
                                                engine::SYLLABLE_SEPARATOR_SPACE
                                            ? engine::SYLLABLE_SEPARATOR_HYPHEN
                                            : engine::SYLLABLE_SEPARATOR_SPACE);
          break;
        case 'n':
          config.set_force_lowercase_nasal_marker(!config.force_lowercase_nasal_marker());
          break;
        case 'o':
          config.set_oo_doubletap_enabled(!config.oo_doubletap_enabled());
          break;
        case 'p':
          config.set_nn_doubletap_enabled(!config.nn_doubletap_enabled());
          break;
        case 'i':
          fixture = !fixture;
          testing::install_dictionary_dir(fixture ? testing::fixture_dictionary_dir()
                                                  : SOWLAN_SHIPPED_DICTIONARIES_DIR);
          break;
      }
      SCOPED_TRACE(std::string(1, step.what) + arg);
      const std::string kept = list_of(engine, config, message, rows);
      std::string fresh;
      std::thread([&] { fresh = list_of(engine, config, message, rows); }).join();
      ASSERT_EQ(kept, fresh);
    }
  }
  testing::install_dictionary_dir(SOWLAN_SHIPPED_DICTIONARIES_DIR);
}

}  // namespace
}  // namespace hoana::composing
