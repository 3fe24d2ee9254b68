// The typing path's reads of real stores in a temporary directory: the user's entries for the
// text being typed, the context ranks, and the usage of listed words.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/composing/kept/user_word_keys.h"
#include "engine/dispatch/context.h"
#include "engine/dispatch/user_data/span_words.h"
#include "engine/dispatch/user_data/with_stores.h"
#include "engine/lexicon/tests/test_files.h"
#include "engine/text/caches.h"
#include "engine/userdata/kept_words.h"
#include "engine/userdata/sqlite.h"
#include "engine/userdata/stores.h"

namespace hoana::dispatch {
namespace {

namespace with_stores = user_data::with_stores;

class UserRows : public ::testing::Test {
 protected:
  void SetUp() override { stores_.open_blocking(); }
  void drain() { ASSERT_TRUE(stores_.drain(std::chrono::seconds(10))); }

  lexicon::testing::TempDir dir_;
  userdata::stores::UserDataStores stores_ =
      userdata::stores::UserDataStores::in_directory(dir_.path());
};

TEST_F(UserRows, CustomAndLearnedEntriesOfThePendingText) {
  ASSERT_TRUE(
      stores_.custom_dictionary
          ->upsert(userdata::custom_dictionary::CustomDictionaryRow::create("tsia̍h-pn̄g", "食崩"))
          .has_value());
  ASSERT_TRUE(
      stores_.custom_dictionary
          ->upsert(userdata::custom_dictionary::CustomDictionaryRow::create("tsia̍h-pn̄g", ""))
          .has_value());
  stores_.learned_phrases->learn_phrase("食飯", "tsia̍h-pn̄g");
  drain();

  const composing::api::UserRows rows = with_stores::user_rows(stores_, "tsiahpng", "tl", false);
  ASSERT_EQ(rows.custom.size(), 2u);
  // A custom word without Han text has none.
  EXPECT_TRUE(std::count(rows.custom.begin(), rows.custom.end(),
                         lexicon::continuous::CustomEntry{"tsia̍h-pn̄g", "食崩"}) == 1);
  EXPECT_TRUE(std::count(rows.custom.begin(), rows.custom.end(),
                         lexicon::continuous::CustomEntry{"tsia̍h-pn̄g", std::nullopt}) == 1);
  EXPECT_EQ(rows.learned, (std::vector<lexicon::continuous::LearnedEntry>{{"食飯", "tsia̍h-pn̄g"}}));

  // Custom words switched off: the learned phrases are still read.
  const composing::api::UserRows disabled = with_stores::user_rows(stores_, "tsiahpng", "tl", true);
  EXPECT_TRUE(disabled.custom.empty());
  EXPECT_EQ(disabled.learned.size(), 1u);
  // Nothing typed, or nothing that gives a key: no reads at all.
  for (const char* pending : {"", "   "}) {
    SCOPED_TRACE(pending);
    const composing::api::UserRows none = with_stores::user_rows(stores_, pending, "tl", false);
    EXPECT_TRUE(none.custom.empty());
    EXPECT_TRUE(none.learned.empty());
  }
}

TEST_F(UserRows, TheUsersFollowingWordsRankFirst) {
  stores_.association->record({{"食", "tsia̍h", "飯", "pn̄g"}, {"食", "tsia̍h", "茶", "tê"}});
  drain();
  // 飯 is also a dictionary continuation (rank 1 there): the better rank holds.
  auto dictionary = std::make_shared<ranking::context::ContextRanks>();
  dictionary->insert("飯", "pn̄g", context::kContinuationRank);
  dictionary->insert("水", "tsuí", context::kContinuationRank);
  std::shared_ptr<const ranking::context::ContextRanks> shared = dictionary;
  with_stores::insert_user_following(shared, stores_, {"食", "tsia̍h"});
  const ranking::context::ContextRanks& ranks = *shared;
  EXPECT_EQ(ranks.rank("飯", "pn̄g"), 0);
  EXPECT_EQ(ranks.rank("茶", "tê"), 0);
  EXPECT_EQ(ranks.rank("水", "tsuí"), 1);
  EXPECT_EQ(ranks.rank("菜", "tshài"), ranking::context::kNeutralRank);
}

// Keys typed after one word share the merged ranks; new following words, or other dictionary
// ranks, merge afresh, and the dictionary's ranks are never written to.
TEST_F(UserRows, MergedRanksAreSharedUntilTheirPartsChange) {
  stores_.association->record({{"食", "tsia̍h", "飯", "pn̄g"}});
  drain();
  const auto make_dictionary = [] {
    auto made = std::make_shared<ranking::context::ContextRanks>();
    made->insert("水", "tsuí", context::kContinuationRank);
    return std::shared_ptr<const ranking::context::ContextRanks>(std::move(made));
  };
  const auto dictionary = make_dictionary();
  const auto merged = [&](std::shared_ptr<const ranking::context::ContextRanks> base) {
    with_stores::insert_user_following(base, stores_, {"食", "tsia̍h"});
    return base;
  };
  const auto first = merged(dictionary);
  // With the caches off every key merges afresh.
  if (text::caches_on()) {
    EXPECT_EQ(merged(dictionary), first);
  }
  EXPECT_EQ(first->rank("飯", "pn̄g"), 0);
  EXPECT_EQ(dictionary->rank("飯", "pn̄g"), ranking::context::kNeutralRank);

  stores_.association->record({{"食", "tsia̍h", "茶", "tê"}});
  drain();
  const auto more = merged(dictionary);
  EXPECT_NE(more, first);
  EXPECT_EQ(more->rank("茶", "tê"), 0);
  EXPECT_EQ(more->rank("飯", "pn̄g"), 0);

  // Other dictionary ranks of equal content: merged from them, not taken from the last.
  const auto other = make_dictionary();
  const auto from_other = merged(other);
  EXPECT_NE(from_other, more);
  EXPECT_EQ(from_other->by_display, more->by_display);
  EXPECT_EQ(dictionary->by_display, other->by_display);
}

TEST_F(UserRows, FrequenciesOfTheListedWords) {
  stores_.frequency->record("食", "tsia̍h");
  stores_.frequency->record("食", "tsia̍h");
  stores_.frequency->record("飯", "pn̄g");
  drain();
  const std::vector<std::string> words = {"食", "菜"};
  const ranking::score::FrequencyMap map = with_stores::frequencies_for(stores_, words);
  EXPECT_EQ(map.get("食", "tsia̍h").count, 2);
  EXPECT_GT(map.get("食", "tsia̍h").last_used_ms, 0);
  EXPECT_EQ(map.get("飯", "pn̄g").count, 0);
  const std::vector<std::string> unused = {"菜"};
  EXPECT_TRUE(with_stores::frequencies_for(stores_, unused).by_display.empty());
}

// The words the walk finds under one lookup text, by the stores' kept words and, cold, by every
// row the stores hold now filed the same way.
struct Found {
  std::vector<lexicon::continuous::CustomEntry> custom;
  std::vector<lexicon::continuous::LearnedEntry> learned;
};

Found kept_words(userdata::stores::UserDataStores& stores, std::string_view text, bool disabled) {
  Found found;
  if (const auto words = user_data::span_words(stores, disabled)) {
    words->find(text, phonetics::InputMode::Tl, found.custom, found.learned);
  }
  return found;
}

Found cold_words(userdata::stores::UserDataStores& stores, std::string_view text, bool disabled) {
  const auto filed = [&](std::string_view reading, bool learned) {
    std::vector<std::string> keys;
    composing::kept::put_filing_keys(reading, phonetics::InputMode::Tl, learned, keys);
    return std::find(keys.begin(), keys.end(), text) != keys.end();
  };
  Found found;
  if (!disabled) {
    const auto rows = stores.custom_dictionary->all_rows().value();
    for (const auto& row : rows) {
      if (filed(row.roman, false)) {
        found.custom.push_back(
            {row.roman, row.hanzi.empty() ? std::nullopt : std::optional(row.hanzi)});
      }
    }
  }
  const auto phrases = stores.learned_phrases->all_rows().value();
  for (const auto& row : phrases) {
    if (filed(row.roman, true)) found.learned.push_back({row.hanzi, row.roman});
  }
  return found;
}

// All of the cold words when they fit in the limit, else that many of them, each once.
template <typename Entry>
void expect_within(const std::vector<Entry>& kept, const std::vector<Entry>& cold,
                   std::size_t limit) {
  EXPECT_EQ(kept.size(), std::min(cold.size(), limit));
  for (const Entry& entry : kept) {
    EXPECT_EQ(std::count(cold.begin(), cold.end(), entry), 1) << entry;
    EXPECT_EQ(std::count(kept.begin(), kept.end(), entry), 1) << entry;
  }
}

TEST_F(UserRows, SpanWordsAreTheStoresWordsUnderTheWalksKeys) {
  using userdata::custom_dictionary::CustomDictionaryRow;
  const auto expect_cold = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const char* text : {"tl:tshaniunn", "tl:tsiahpng", "tl:tshan", "tl:lang"}) {
      SCOPED_TRACE(text);
      for (const bool disabled : {false, true}) {
        const Found kept = kept_words(stores_, text, disabled);
        const Found cold = cold_words(stores_, text, disabled);
        expect_within(kept.custom, cold.custom, composing::api::kCustomPerSpan);
        expect_within(kept.learned, cold.learned, composing::api::kLearnedPerSpan);
      }
    }
  };
  EXPECT_EQ(user_data::span_words(stores_, false), nullptr);
  ASSERT_TRUE(stores_.custom_dictionary->upsert(CustomDictionaryRow::create("tshân-iûnn", "田洋"))
                  .has_value());
  stores_.learned_phrases->learn_phrase("食飯", "tsia̍h-pn̄g");
  drain();
  const Found found = kept_words(stores_, "tl:tshaniunn", false);
  EXPECT_EQ(found.custom,
            (std::vector<lexicon::continuous::CustomEntry>{{"tshân-iûnn", std::string("田洋")}}));
  EXPECT_TRUE(found.learned.empty());
  EXPECT_EQ(kept_words(stores_, "tl:tsiahpng", false).learned,
            (std::vector<lexicon::continuous::LearnedEntry>{{"食飯", "tsia̍h-pn̄g"}}));
  expect_cold("first words");
  // Nothing changed: the same words, by the same serial (read afresh with the caches off).
  if (text::caches_on()) {
    EXPECT_EQ(user_data::span_words(stores_, false)->serial(),
              user_data::span_words(stores_, false)->serial());
  }

  // Every change reaches the next key: a new serial, and the new words.
  const auto before = user_data::span_words(stores_, false)->serial();
  ASSERT_TRUE(
      stores_.custom_dictionary->upsert(CustomDictionaryRow::create("tsia̍h-pn̄g", "")).has_value());
  stores_.learned_phrases->learn_phrase("田洋", "tshân-iûnn");
  drain();
  EXPECT_NE(user_data::span_words(stores_, false)->serial(), before);
  expect_cold("words added");
  ASSERT_TRUE(stores_.custom_dictionary->delete_all().has_value());
  expect_cold("custom words deleted");
  // Another program (the settings program) writes the file: the next key sees its words.
  {
    auto other = userdata::sqlite::Connection::open(stores_.custom_dictionary->database().path(),
                                                    userdata::sqlite::OpenMode::ReadWriteCreate);
    ASSERT_TRUE(other.has_value());
    ASSERT_TRUE(
        other
            ->exec("INSERT INTO custom_dictionary (id, roman, hanzi, created_at, updated_at)"
                   " VALUES ('X', 'lâng', '儂', '2026-01-01 00:00:00',"
                   " '2026-01-01 00:00:00')")
            .has_value());
  }
  EXPECT_EQ(kept_words(stores_, "tl:lang", false).custom,
            (std::vector<lexicon::continuous::CustomEntry>{{"lâng", std::string("儂")}}));
  expect_cold("a word written by another program");

  // However many words share a key, a span reads at most the list's limits of them.
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(stores_.custom_dictionary
                    ->upsert(CustomDictionaryRow::create("tshân-iûnn", "田" + std::to_string(i)))
                    .has_value());
    stores_.learned_phrases->learn_phrase("洋" + std::to_string(i), "tshân-iûnn");
  }
  drain();
  const Found many = kept_words(stores_, "tl:tshaniunn", false);
  EXPECT_EQ(many.custom.size(), composing::api::kCustomPerSpan);
  EXPECT_EQ(many.learned.size(), composing::api::kLearnedPerSpan);
  expect_cold("many words under one key");
}

// Whether `done` came true within a minute, asked every millisecond.
template <typename Done>
bool wait_for(const Done& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// A stock too large to file within a key is filed off the key: until then the keys see none of
// its words, under a serial of their own, and then the cold answer.
TEST_F(UserRows, ALargeStockIsFiledOffTheKey) {
  if (!text::caches_on()) GTEST_SKIP() << "filing a kept stock later is what this tests";
  using userdata::custom_dictionary::CustomDictionaryRow;
  std::vector<CustomDictionaryRow> rows;
  for (std::size_t i = 0; i <= userdata::database::WordStock::kFiledAtOnce; ++i) {
    rows.push_back(CustomDictionaryRow::create("tshân-iûnn", "田" + std::to_string(i)));
  }
  rows.push_back(CustomDictionaryRow::create("lâng", "儂"));
  ASSERT_TRUE(stores_.custom_dictionary->import_until_full(rows).has_value());
  drain();
  // The stock of a table grown large is read off the key too.
  ASSERT_TRUE(wait_for([&] { return user_data::span_words(stores_, false) != nullptr; }));
  const std::uint64_t before = user_data::span_words(stores_, false)->serial();
  // A key that comes before the filing: no custom word, and the filing begun.
  const Found early = kept_words(stores_, "tl:lang", false);
  ASSERT_TRUE(wait_for([&] { return user_data::span_words(stores_, false)->serial() != before; }));
  EXPECT_TRUE(early.custom.empty());
  for (const char* text : {"tl:tshaniunn", "tl:lang"}) {
    SCOPED_TRACE(text);
    expect_within(kept_words(stores_, text, false).custom, cold_words(stores_, text, false).custom,
                  composing::api::kCustomPerSpan);
  }
}

// A large stock is read again off the key after a commit: the keys go on with the last stock,
// its words filed all along, until the stock read again takes over, filed as the last was. The
// user's entries for the pending text see every change at once.
TEST_F(UserRows, ALargeStockIsReadAgainOffTheKey) {
  using lexicon::continuous::CustomEntry;
  using userdata::custom_dictionary::CustomDictionaryRow;
  std::vector<CustomDictionaryRow> rows;
  for (std::size_t i = 0; i <= userdata::database::KeptWordStock::kReadAtOnce; ++i) {
    rows.push_back(CustomDictionaryRow::create("tshân-iûnn", "田" + std::to_string(i)));
  }
  ASSERT_TRUE(stores_.custom_dictionary->import_until_full(rows).has_value());
  drain();
  ASSERT_TRUE(wait_for([&] { return !kept_words(stores_, "tl:tshaniunn", false).custom.empty(); }));

  const CustomEntry lang{"lâng", std::string("儂")};
  struct Step {
    const char* what;
    bool added;
  };
  for (const Step step : {Step{"added", true}, Step{"deleted", false}}) {
    SCOPED_TRACE(step.what);
    if (step.added) {
      ASSERT_TRUE(stores_.custom_dictionary->upsert(CustomDictionaryRow::with_id("X", "lâng", "儂"))
                      .has_value());
    } else {
      ASSERT_TRUE(stores_.custom_dictionary->delete_entry("X").value_or(false));
    }
    const auto rows_now = with_stores::user_rows(stores_, "lang", "tl", false).custom;
    EXPECT_EQ(std::count(rows_now.begin(), rows_now.end(), lang), step.added ? 1 : 0);
    bool filed_all_along = true;
    EXPECT_TRUE(wait_for([&] {
      filed_all_along =
          filed_all_along && !kept_words(stores_, "tl:tshaniunn", false).custom.empty();
      const auto found = kept_words(stores_, "tl:lang", false).custom;
      return (std::count(found.begin(), found.end(), lang) == 1) == step.added;
    }));
    EXPECT_TRUE(filed_all_along);
    for (const char* text : {"tl:tshaniunn", "tl:lang"}) {
      SCOPED_TRACE(text);
      expect_within(kept_words(stores_, text, false).custom,
                    cold_words(stores_, text, false).custom, composing::api::kCustomPerSpan);
    }
  }
}

// A table another program grows large is not read on the key that meets it: that key goes on
// with the last stock, and later keys find the words. With the caches off the key reads them.
TEST_F(UserRows, ATableGrownLargeElsewhereIsReadOffTheKey) {
  using userdata::custom_dictionary::CustomDictionaryRow;
  ASSERT_TRUE(stores_.custom_dictionary->upsert(CustomDictionaryRow::create("tshân-iûnn", "田洋"))
                  .has_value());
  ASSERT_EQ(kept_words(stores_, "tl:tshaniunn", false).custom.size(), 1u);
  {
    auto other = userdata::sqlite::Connection::open(stores_.custom_dictionary->database().path(),
                                                    userdata::sqlite::OpenMode::ReadWriteCreate);
    ASSERT_TRUE(other.has_value());
    std::string insert = "BEGIN;";
    for (std::size_t i = 0; i <= userdata::database::KeptWordStock::kReadAtOnce; ++i) {
      insert +=
          "INSERT INTO custom_dictionary (id, roman, hanzi, created_at, updated_at) VALUES ('X" +
          std::to_string(i) + "', 'lâng', '儂" + std::to_string(i) +
          "', '2026-01-01 00:00:00', '2026-01-01 00:00:00');";
    }
    ASSERT_TRUE(other->exec(insert + "COMMIT;").has_value());
  }
  const Found first = kept_words(stores_, "tl:lang", false);
  if (text::caches_on()) {
    EXPECT_TRUE(first.custom.empty());
    EXPECT_EQ(kept_words(stores_, "tl:tshaniunn", false).custom.size(), 1u);
    ASSERT_TRUE(wait_for([&] { return !kept_words(stores_, "tl:lang", false).custom.empty(); }));
  }
  for (const char* text : {"tl:tshaniunn", "tl:lang"}) {
    SCOPED_TRACE(text);
    expect_within(kept_words(stores_, text, false).custom, cold_words(stores_, text, false).custom,
                  composing::api::kCustomPerSpan);
  }
}

TEST(ContextWord, FromTheCompositionOrTheNextWordEngine) {
  namespace list_context = composing::handle::list_context;
  EXPECT_EQ(context::context_word({"tsiah", list_context::Word{"食", "tsia̍h"}}, 0),
            (nextword::api::ContextWord{"食", "tsia̍h"}));
  EXPECT_EQ(context::context_word({"tsiah", list_context::NoContext{}}, 0), std::nullopt);
  // The process's next-word engine holds no word yet.
  EXPECT_EQ(context::context_word({"", list_context::FromNextWord{}}, 0), std::nullopt);
}

}  // namespace
}  // namespace hoana::dispatch
