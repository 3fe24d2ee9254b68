// A disk with no room left: a store that needs no change opens without writing, so reading,
// listing and export keep working.
#include <gtest/gtest.h>

#include "engine/lexicon/tests/test_files.h"
#include "engine/userdata/paths.h"
#include "engine/userdata/stores.h"
#include "engine/userdata/tests/store_fixture.h"

namespace hoana::userdata {
namespace {

using lexicon::testing::TempDir;

constexpr const char* kFiles[] = {"user_frequency.db", "user_association.db",
                                  "custom_dictionary.db", "learned_phrases.db"};

void open_and_learn(const std::filesystem::path& dir, database::JournalMode journal) {
  auto set = stores::UserDataStores::at(paths::UserDataPaths::in_directory(dir), journal);
  set.open_blocking();
  set.record_usage("食", "tsia̍h", std::string_view("食"));
  set.association->record({{"食", "tsia̍h", "飯", "pn̄g"}});
  set.learned_phrases->learn_phrase("食飯", "tsia̍h-pn̄g");
  ASSERT_TRUE(set.custom_dictionary->upsert(
      custom_dictionary::CustomDictionaryRow::create("tsia̍h-pn̄g", "食飯")));
  ASSERT_TRUE(set.drain(std::chrono::seconds(10)));
}

TEST(FullDisk, OpeningStoresThatNeedNoChangeWritesNothing) {
  for (database::JournalMode journal :
       {database::JournalMode::Delete, database::JournalMode::Wal}) {
    const bool wal = journal == database::JournalMode::Wal;
    SCOPED_TRACE(wal ? "wal" : "delete");
    TempDir dir;
    open_and_learn(dir.path(), journal);
    std::vector<std::string> before;
    for (const char* file : kFiles) before.push_back(testing::file_bytes(dir / file));

    auto set = stores::UserDataStores::at(paths::UserDataPaths::in_directory(dir.path()), journal);
    set.open_blocking();
    ASSERT_TRUE(set.frequency->is_ready());
    ASSERT_TRUE(set.custom_dictionary->is_ready());
    for (std::size_t i = 0; i < std::size(kFiles); ++i) {
      SCOPED_TRACE(kFiles[i]);
      // A write would sit in the journal while the stores are open, or change the file.
      const std::filesystem::path side = dir / (std::string(kFiles[i]) + "-wal");
      if (wal && std::filesystem::exists(side)) {
        EXPECT_EQ(std::filesystem::file_size(side), 0u);
      }
      if (!wal) {
        EXPECT_TRUE(testing::file_bytes(dir / kFiles[i]) == before[i]);
      }
    }
  }
}

}  // namespace
}  // namespace hoana::userdata
