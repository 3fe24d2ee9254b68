// A killed import, and readers, editors and a second process-like store set at work while an
// import runs: the file is never damaged and no entry is left without its keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/userdata/custom/custom_dictionary_store.h"
#include "engine/userdata/custom/tests/custom_dictionary_store_fixture.h"

// POSIX leaves it to the program to declare this variable. The parent copies it to build the
// child's environment.
extern char** environ;

namespace hoana::userdata::custom_dictionary {
namespace {

using testing::numbered_rows;
using testing::StoreTest;

// Carries the file's path to the child and also switches the child test on. In an ordinary run it
// is unset and that test skips itself.
constexpr const char* kChildFile = "SOWLAN_CUSTOM_IMPORT_FILE";

// Run as a child process: imports 30000 rows into the named file until it is killed.
TEST(CustomDictionaryChild, ImportsUntilKilled) {
  const char* path = std::getenv(kChildFile);
  if (!path) GTEST_SKIP() << "runs only as the child of KilledImport";
  // The limit equals the number of rows to import, so all 30000 fit and the import runs through 60
  // batches, long enough to be killed on the way.
  CustomDictionaryStore store(path, database::JournalMode::Wal, testing::search_key_function(),
                              30000);
  store.open_blocking();
  (void)store.import_until_full(numbered_rows(30000));
}

TEST_F(StoreTest, AKilledImportLeavesWholeBatches) {
  open_store().reset();  // the file exists before the child writes to it
  const std::string filter = "--gtest_filter=CustomDictionaryChild.ImportsUntilKilled";
  const std::string variable = std::string(kChildFile) + "=" + file().string();
  // The child is this same test program, narrowed to one test by the filter. posix_spawn takes
  // pointers to non-const characters, hence the casts, and the strings behind them must live until
  // the call returns. Both arrays end with a null pointer.
  std::vector<char*> args = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(filter.c_str()),
                             nullptr};
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(variable.c_str()));
  env.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, args.data(), env.data()), 0);

  // Kill it once a few batches are in, mid-way through the next one.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    // A failed open or count is treated as "not yet" and tried again.
    auto connection = sqlite::Connection::open(file(), sqlite::OpenMode::ReadOnly);
    auto count = connection
                     ? sqlite::query_integer(*connection, "SELECT COUNT(*) FROM custom_dictionary")
                     : std::unexpected(sqlite::SqliteError{});
    // Passing the deadline also ends the loop, so a stuck child cannot hang the test. The check
    // for 1500 rows below then fails.
    if ((count && *count >= 1500) || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(37));
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  // Once the child has been reaped, its file handles and locks are gone and the file can be
  // checked.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the import ended before it was killed";

  EXPECT_EQ(integrity(), "ok");
  const std::int64_t stored = query("SELECT COUNT(*) FROM custom_dictionary");
  EXPECT_GE(stored, 1500);
  // A batch cut off by the kill must vanish as a whole, so the count is a multiple of 500.
  EXPECT_EQ(stored % 500, 0);
  EXPECT_EQ(entries_without_keys(), 0);
  // The reverse of the check before it: no search key may be left without its entry.
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_search_key k WHERE NOT EXISTS "
                  "(SELECT 1 FROM custom_dictionary d WHERE d.id = k.entry_id)"),
            0);
}

TEST_F(StoreTest, ReadersEditorsAndASecondStoreDuringAnImport) {
  auto store = open_store();
  // Gives the readers something to find from the start.
  ASSERT_TRUE(store->import_until_full(numbered_rows(600)));
  auto second = open_store();  // another process's store over the same file
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::vector<std::string> unexpected_errors;
  std::mutex errors_mutex;
  // Two stores write to one file, so a lock error is an expected outcome and is passed over. Other
  // errors are collected under a mutex, since several threads report them.
  auto note = [&](const CustomDictionaryError& error) {
    const std::string text = error.describe();
    if (text.find("database is locked") != std::string::npos) return;
    std::lock_guard lock(errors_mutex);
    unexpected_errors.push_back(text);
  };

  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop goes on changing it. Each reader keeps to
    // its own key.
    threads.emplace_back([&, t] {
      const CustomSearchKey keys[] = {{"tl", "notone", "t"},
                                      {"tl", "notone", "taigi"},
                                      {"tl", "num", "tai5"},
                                      {"tl", "notone", "tg"}};
      while (!done) {
        auto rows = store->keystroke_rows(keys[t], 20);
        EXPECT_LE(rows.size(), 20u);
        for (const auto& row : rows) EXPECT_FALSE(row.id.empty());
        ++reads;
      }
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; !done; ++i) {
      // Seven ids are used in turn, so most saves overwrite or restore an earlier entry. Every
      // fifth round also deletes what it has just saved: round 5 writes edit5 and removes it.
      auto row = CustomDictionaryRow::with_id("edit" + std::to_string(i % 7), "tai5-gi2",
                                              "改" + std::to_string(i));
      if (auto saved = store->upsert(row); !saved) note(saved.error());
      if (i % 5 == 0) {
        if (auto removed = store->delete_entry("edit" + std::to_string(i % 7)); !removed) {
          note(removed.error());
        }
      }
    }
  });
  threads.emplace_back([&] {
    for (int i = 0; !done; ++i) {
      auto row = CustomDictionaryRow::create("ka1-li7", "別處" + std::to_string(i));
      if (auto saved = second->upsert(row); !saved) note(saved.error());
    }
  });

  // Numbering from 600 keeps these rows clear of the ones already stored.
  auto imported = store->import_until_full(numbered_rows(2500, 600));
  if (!imported) note(imported.error().error);
  // The other threads loop until this is set, so it has to come before the joins, whether or not
  // the import succeeded.
  done = true;
  for (auto& thread : threads) thread.join();

  // All threads have ended, so the list can be read without the mutex. Its first element is read
  // when the check fails, and then there is one.
  EXPECT_TRUE(unexpected_errors.empty()) << unexpected_errors.front();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(integrity(), "ok");
  EXPECT_EQ(entries_without_keys(), 0);
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_search_key k WHERE NOT EXISTS "
                  "(SELECT 1 FROM custom_dictionary d WHERE d.id = k.entry_id)"),
            0);
}

}  // namespace
}  // namespace hoana::userdata::custom_dictionary
