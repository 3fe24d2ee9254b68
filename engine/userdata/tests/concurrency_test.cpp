// Many threads on the stores of one directory at once, and a second store set on the same files
// as another process would have: run under the asan preset to catch races and overruns.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/lexicon/tests/test_files.h"
#include "engine/userdata/stores.h"
#include "engine/userdata/tests/store_fixture.h"

namespace hoana::userdata {
namespace {

constexpr int kRounds = 60;

void exercise(stores::UserDataStores& set, int thread, std::atomic<int>& failures) {
  const auto key = stores::derive_custom_search_keys("tsia̍h-pn̄g").front();
  for (int round = 0; round < kRounds; ++round) {
    const std::string word = "w" + std::to_string((thread * 7 + round) % 50);
    set.record_usage(word, "tl", std::string_view("食飯"));
    set.association->record({{word, "tl", "next", ""}});
    set.learned_phrases->learn_phrase("食飯", "tsia̍h-pn̄g");
    (void)set.frequency->rows_for_words(std::vector<std::string>{word, "w1"});
    (void)set.association->rows_following(word, "tl", 30);
    (void)set.learned_phrases->rows_matching(key, 5);
    if (round % 20 == 0) {
      auto merged = set.frequency->import_merge({{word, "imported", 3}});
      // Another set may hold the write lock longer than the busy time-out allows.
      if (!merged && merged.error().describe().find("locked") == std::string::npos) ++failures;
      (void)set.association->all_rows();
    }
  }
}

TEST(Concurrency, ThreadsAndASecondStoreSetShareTheFiles) {
  lexicon::testing::TempDir dir;
  auto first = stores::UserDataStores::in_directory(dir.path());
  auto second = stores::UserDataStores::in_directory(dir.path());
  first.open();
  second.open();
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 8; ++thread) {
    threads.emplace_back([&, thread] { exercise(first, thread, failures); });
  }
  for (int thread = 8; thread < 12; ++thread) {
    threads.emplace_back([&, thread] { exercise(second, thread, failures); });
  }
  first.open_blocking();
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(first.drain(std::chrono::seconds(30)));
  EXPECT_TRUE(second.drain(std::chrono::seconds(30)));
  EXPECT_EQ(failures.load(), 0);
  for (const char* name : {"user_frequency.db", "user_association.db", "learned_phrases.db"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(testing::texts(dir / name, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  }
  const auto counted = testing::query(dir / "user_frequency.db",
                                      "SELECT SUM(count) FROM user_frequency WHERE tl = 'tl'");
  EXPECT_GT(counted, 0);
  EXPECT_LE(counted, 12 * kRounds);
  EXPECT_EQ(testing::query(dir / "learned_phrases.db", "SELECT COUNT(*) FROM learned_phrases"), 1);
}

}  // namespace
}  // namespace hoana::userdata
