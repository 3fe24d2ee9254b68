// The typing path's kept reads: after any write, by a store's own worker or by another program's
// connection, the next read answers what a store set that never read before answers.
#include "engine/userdata/kept_reads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/lexicon/tests/test_files.h"
#include "engine/phonetics/custom_search.h"
#include "engine/text/caches.h"
#include "engine/userdata/commit_watch.h"
#include "engine/userdata/stores.h"
#include "engine/userdata/tests/store_fixture.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata {
namespace {

using custom_dictionary::CustomDictionaryRow;

// Every kept read of one store set, in a form that compares whole.
struct Reads {
  std::vector<std::string> usage;
  std::vector<association::FollowingRow> following;
  std::vector<CustomDictionaryRow> custom;
  std::vector<learned_phrases::LearnedPhraseRow> learned;
  bool operator==(const Reads&) const = default;
};

Reads read_all(stores::UserDataStores& set) {
  const std::vector<std::string> words = {"食", "飯", "菜", "食"};
  const auto key = phonetics::custom_search::derive_custom_query_key("tsiah", "tl");
  Reads reads;
  const auto usage = set.frequency->rows_for_words(words);
  EXPECT_TRUE(usage);
  for (const auto& row : usage.value_or(std::vector<frequency::FrequencyRow>{})) {
    reads.usage.push_back(row.word + "/" + row.tl + "/" + std::to_string(row.count));
  }
  std::sort(reads.usage.begin(), reads.usage.end());
  reads.following = set.association->rows_following("食", "tsia̍h", 30)
                        .value_or(std::vector<association::FollowingRow>{});
  reads.custom = set.custom_dictionary->keystroke_rows(*key, 20);
  reads.learned = set.learned_phrases->rows_matching(*key, 5);
  return reads;
}

class KeptReads : public ::testing::Test {
 protected:
  void SetUp() override { stores_.open_blocking(); }
  void drain() { ASSERT_TRUE(stores_.drain(std::chrono::seconds(10))); }

  lexicon::testing::TempDir dir_;
  stores::UserDataStores stores_ = stores::UserDataStores::in_directory(dir_.path());
};

TEST_F(KeptReads, AfterEveryWriteTheNextReadEqualsAColdStoreSets) {
  struct Step {
    const char* name;
    std::function<void(stores::UserDataStores&)> write;
  };
  const auto outside = [this](const char* file, const char* sql) {
    sqlite::Connection connection = testing::connect(dir_ / file);
    testing::exec(connection, sql);
  };
  const Step steps[] = {
      {"usage recorded", [](auto& s) { s.record_usage("食", "tsia̍h", "食"); }},
      {"usage of a word read before without rows", [](auto& s) { s.frequency->record("菜", ""); }},
      {"pair recorded",
       [](auto& s) {
         s.association->record({{"食", "tsia̍h", "飯", "pn̄g"}});
       }},
      {"custom word saved",
       [](auto& s) {
         ASSERT_TRUE(s.custom_dictionary->upsert(CustomDictionaryRow::create("tsia̍h", "食崩")));
       }},
      {"phrase learned", [](auto& s) { s.learned_phrases->learn_phrase("食崩", "tsia̍h"); }},
      {"another program's writes",
       [&](auto&) {
         outside("user_frequency.db", "UPDATE user_frequency SET count = 40");
         outside("user_association.db", "UPDATE user_association SET count = 9");
         outside("learned_phrases.db", "UPDATE learned_phrases SET learn_count = 7");
         outside("custom_dictionary.db", "UPDATE custom_dictionary SET hanzi = '食甜'");
       }},
      {"custom words imported",
       [](auto& s) {
         ASSERT_TRUE(s.custom_dictionary->import_until_full(
             {CustomDictionaryRow::create("tsia̍h-tê", "食茶")}));
       }},
      {"everything deleted",
       [](auto& s) {
         ASSERT_TRUE(s.frequency->delete_all());
         ASSERT_TRUE(s.association->delete_all());
         ASSERT_TRUE(s.custom_dictionary->delete_all());
         ASSERT_TRUE(s.learned_phrases->delete_all());
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Read first, so that the kept answers stand for the file as it was before the write.
    const Reads before = read_all(stores_);
    step.write(stores_);
    drain();
    const Reads warm = read_all(stores_);
    EXPECT_NE(warm, before);
    stores::UserDataStores cold = stores::UserDataStores::in_directory(dir_.path());
    cold.open_blocking();
    EXPECT_EQ(warm, read_all(cold));
  }
}

// The stores' own writes check their capacity now and then: a check that pruned rows changed
// answers beyond the written words, one that pruned none changed no other.
TEST(KeptReadsPruned, AfterACapacityCheckTheReadsEqualFreshOnes) {
  struct Case {
    const char* name;
    std::uint64_t maximum;
  };
  for (const Case c : {Case{"pruned", 3}, Case{"nothing to prune", 100}}) {
    SCOPED_TRACE(c.name);
    lexicon::testing::TempDir dir;
    const capacity::CapacityLimits usage{"user_frequency", c.maximum, 2, 1};
    const capacity::CapacityLimits pairs{"user_association", c.maximum, 2, 1};
    frequency::UserFrequencyStore frequency(dir / "f.db", database::JournalMode::Wal, usage);
    association::UserAssociationStore association(dir / "a.db", database::JournalMode::Wal, pairs);
    frequency.database().open_blocking();
    association.database().open_blocking();
    const std::vector<std::string> words = {"a", "b", "c", "d"};
    const auto read = [&](frequency::UserFrequencyStore& f, association::UserAssociationStore& a) {
      std::vector<std::string> out;
      for (const auto& row :
           f.rows_for_words(words).value_or(std::vector<frequency::FrequencyRow>{})) {
        out.push_back(row.word + "/" + std::to_string(row.count));
      }
      for (const std::string& word : words) {
        for (const auto& row :
             a.rows_following(word, "", 30).value_or(std::vector<association::FollowingRow>{})) {
          out.push_back(word + ">" + row.next_word);
        }
      }
      return out;
    };
    for (const char* word : {"a", "a", "b", "c"}) {
      frequency.record(word, "");
      association.record({{word, "", "x", ""}});
    }
    frequency.database().wait_for_queued_writes();
    association.database().wait_for_queued_writes();
    (void)read(frequency, association);  // kept now
    frequency.record("d", "");
    association.record({{"d", "", "x", ""}});
    frequency.database().wait_for_queued_writes();
    association.database().wait_for_queued_writes();
    frequency::UserFrequencyStore cold_frequency(dir / "f.db", database::JournalMode::Wal, usage);
    association::UserAssociationStore cold_association(dir / "a.db", database::JournalMode::Wal,
                                                       pairs);
    cold_frequency.database().open_blocking();
    cold_association.database().open_blocking();
    const std::vector<std::string> fresh = read(cold_frequency, cold_association);
    EXPECT_EQ(read(frequency, association), fresh);
    EXPECT_EQ(fresh.size(), c.maximum == 3 ? 4u : 8u);
  }
}

// The learned phrases' keys are kept whole, so that a key filing no phrase reads nothing: every
// write, of the store's own or of another program, must leave a key it files asked anew.
TEST(KeptReadsLearned, EveryKeyAnswersAsFreshAfterEachLearning) {
  lexicon::testing::TempDir dir;
  const auto keys = std::make_shared<const SearchKeyFunction>(&stores::derive_custom_search_keys);
  const auto path = dir / "learned_phrases.db";
  learned_phrases::LearnedPhraseStore store(path, database::JournalMode::Wal, keys, 3);
  store.database().open_blocking();
  const std::vector<std::string> typed = {"tsiah", "png", "te", "tsui", "ts"};
  const auto read = [&](learned_phrases::LearnedPhraseStore& from) {
    std::vector<std::string> out;
    for (const std::string& text : typed) {
      const auto key = phonetics::custom_search::derive_custom_query_key(text, "tl");
      for (const auto& row : from.rows_matching(*key, 5)) {
        out.push_back(text + ":" + row.hanzi + "/" + std::to_string(row.learn_count));
      }
    }
    return out;
  };
  const auto outside = [&](const char* hanzi, const char* roman) {
    learned_phrases::LearnedPhraseStore other(path, database::JournalMode::Wal, keys, 3);
    other.database().open_blocking();
    other.learn_phrase(hanzi, roman);
  };
  struct Step {
    const char* name;
    std::function<void()> write;
  };
  const Step steps[] = {
      {"first phrase", [&] { store.learn_phrase("食", "tsia̍h"); }},
      {"a phrase under keys that filed none", [&] { store.learn_phrase("飯", "pn̄g"); }},
      {"learned again", [&] { store.learn_phrase("飯", "pn̄g"); }},
      {"touched", [&] { store.touch_phrase("食", "tsia̍h"); }},
      {"touched, never learned", [&] { store.touch_phrase("茶", "tê"); }},
      {"another program learns", [&] { outside("水", "tsuí"); }},
      {"pruned", [&] { store.learn_phrase("茶", "tê"); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    (void)read(store);  // kept for the file as it was
    step.write();
    store.database().wait_for_queued_writes();
    learned_phrases::LearnedPhraseStore cold(path, database::JournalMode::Wal, keys, 3);
    cold.database().open_blocking();
    EXPECT_EQ(read(store), read(cold));
  }
}

TEST_F(KeptReads, AReadThatThrowsLeavesNoTransactionOpen) {
  sqlite::Connection reader = testing::connect(dir_ / "user_frequency.db");
  const auto count = [&] {
    return sqlite::query_integer(reader, "SELECT COUNT(*) FROM user_frequency");
  };
  EXPECT_THROW((void)sqlite::in_read_transaction(reader,
                                                 [&]() -> sqlite::Result<std::int64_t> {
                                                   (void)count();
                                                   throw std::bad_alloc();
                                                 }),
               std::bad_alloc);
  // A transaction left open would refuse the next BEGIN and hide later commits.
  stores_.frequency->record("食", "tsia̍h");
  drain();
  const auto after = sqlite::in_read_transaction(reader, count);
  ASSERT_TRUE(after);
  EXPECT_EQ(*after, 1);
}

// The stamp moves with every commit, from any connection, in either journal mode, and the
// worker's watch hands on its own commits' stamps only when no other connection committed.
TEST(CommitStamps, MoveWithEveryCommitAndTheWatchSeesOnlyItsOwn) {
  for (const char* journal : {"WAL", "DELETE"}) {
    SCOPED_TRACE(journal);
    lexicon::testing::TempDir dir;
    sqlite::Connection writer = testing::connect(dir / "store.db");
    testing::exec(writer, std::string("PRAGMA journal_mode = ") + journal);
    testing::exec(writer, "CREATE TABLE t (x INTEGER)");
    sqlite::Connection other = testing::connect(dir / "store.db");
    auto reader = sqlite::Connection::open(dir / "store.db", sqlite::OpenMode::ReadOnly);
    ASSERT_TRUE(reader);
    EXPECT_EQ(testing::query(*reader, "SELECT COUNT(*) FROM t"), 0);

    const auto first = reader->commit_stamp();
    ASSERT_TRUE(first);
    EXPECT_EQ(reader->commit_stamp(), first);
    database::CommitWatch watch = database::CommitWatch::before(writer);
    testing::exec(writer, "INSERT INTO t VALUES (1)");
    const auto own = watch.after(writer);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->first, *first);
    EXPECT_NE(own->second, *first);
    EXPECT_EQ(reader->commit_stamp(), own->second);

    // Another connection's commit after the worker's own: not the worker's to hand on.
    watch = database::CommitWatch::before(writer);
    testing::exec(writer, "INSERT INTO t VALUES (2)");
    testing::exec(other, "INSERT INTO t VALUES (3)");
    EXPECT_FALSE(watch.after(writer));
    EXPECT_NE(reader->commit_stamp(), own->second);

    // Nothing committed: the same stamp on both sides.
    watch = database::CommitWatch::before(writer);
    const auto none = watch.after(writer);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->first, none->second);
  }
}

// The worker's commit moves the stamp before it hands its answers over: a pass in between reads
// around the kept answers instead of dropping them, and the hand-over then stands.
TEST(CommitStamps, APassDuringTheWorkersWriteLeavesTheKeptAnswersToIt) {
  if (!text::caches_on()) GTEST_SKIP() << "keeping answers is what this tests";
  lexicon::testing::TempDir dir;
  sqlite::Connection writer = testing::connect(dir / "store.db");
  testing::exec(writer, "PRAGMA journal_mode = WAL");
  testing::exec(writer, "CREATE TABLE t (x INTEGER)");
  auto reader = sqlite::Connection::open(dir / "store.db", sqlite::OpenMode::ReadOnly);
  ASSERT_TRUE(reader);
  EXPECT_EQ(testing::query(*reader, "SELECT COUNT(*) FROM t"), 0);
  database::KeptReads<int> kept(8);
  const auto keep = [&](int value) {
    auto pass = kept.begin(*reader);
    ASSERT_TRUE(pass.can_keep(*reader));
    pass.keep("a", value);
  };
  const auto found = [&]() -> std::optional<int> {
    auto pass = kept.begin(*reader);
    const int* value = pass.find("a");
    return value ? std::optional(*value) : std::nullopt;
  };
  const auto commit = [&] {
    const database::CommitWatch watch = database::CommitWatch::before(writer);
    testing::exec(writer, "INSERT INTO t VALUES (1)");
    return watch.after(writer);
  };
  const auto to = [](int value) {
    return [value](database::KeptReads<int>::Values& values) { values["a"] = value; };
  };

  keep(1);
  kept.begin_write();
  const auto stamps = commit();
  ASSERT_TRUE(stamps);
  EXPECT_EQ(found(), std::nullopt);
  kept.end_write(stamps, to(2));
  EXPECT_EQ(found(), 2);

  // Without a write of the worker's in progress, a moved stamp drops the answers, and a late
  // hand-over for the old stamp is refused.
  const auto unannounced = commit();
  EXPECT_EQ(found(), std::nullopt);
  kept.begin_write();
  kept.end_write(unannounced, to(3));
  EXPECT_EQ(found(), std::nullopt);
}

}  // namespace
}  // namespace hoana::userdata
