// A symbolic link where a store file or one of its journals belongs: that store is refused and
// logged once, and nothing is created or written where the link points. A linked folder above
// the stores is the user's own and opens as usual.
#include <gtest/gtest.h>

#include <map>

#include "engine/lexicon/tests/test_files.h"
#include "engine/log/log.h"
#include "engine/userdata/paths.h"
#include "engine/userdata/stores.h"
#include "engine/userdata/tests/store_fixture.h"

namespace hoana::userdata {
namespace {

using database::JournalMode;
using lexicon::testing::TempDir;
namespace fs = std::filesystem;

// Every file under the directory with its bytes, so that any file made or changed shows.
std::map<std::string, std::string> contents(const fs::path& directory) {
  // Keys are relative paths, so two snapshots of a directory can be compared as whole maps.
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    // Folders are left out, so an empty folder made under the directory would not show.
    if (entry.is_regular_file()) {
      found[fs::relative(entry.path(), directory).string()] = testing::file_bytes(entry.path());
    }
  }
  return found;
}

// Makes real stores with one learned word in the directory. The set is gone when this returns, so
// a later open starts afresh from the files.
void learn(const fs::path& directory, JournalMode journal) {
  auto set = stores::UserDataStores::at(paths::UserDataPaths::in_directory(directory), journal);
  set.open_blocking();
  set.record_usage("食", "tsia̍h", std::string_view("食"));
  ASSERT_TRUE(set.drain(std::chrono::seconds(10)));
}

// What the link points at: nothing, a file of zero bytes, or a working store made by learn.
enum class Target { Missing, Empty, OurStore };

struct Case {
  const char* name;
  // The file of the data folder that is a link.
  const char* link;
  Target target;
  // Has to suit the linked file: SQLite uses the -wal and -shm files in write-ahead mode and the
  // -journal file in rollback mode.
  JournalMode journal;
};

// Each case builds the folder with one link in it, takes a snapshot of the link's target folder,
// opens and uses the stores, and compares the target folder with the snapshot.
TEST(StoreLink, ALinkedStoreFileIsRefusedAndItsTargetLeftAsItIs) {
  const Case cases[] = {
      {"store to a missing file", "user_frequency.db", Target::Missing, JournalMode::Wal},
      {"store to an empty file", "user_frequency.db", Target::Empty, JournalMode::Wal},
      {"store to a store of ours", "user_frequency.db", Target::OurStore, JournalMode::Wal},
      {"custom dictionary to a store of ours", "custom_dictionary.db", Target::OurStore,
       JournalMode::Delete},
      {"write-ahead log to a missing file", "user_frequency.db-wal", Target::Missing,
       JournalMode::Wal},
      {"shared-memory index to an empty file", "user_frequency.db-shm", Target::Empty,
       JournalMode::Wal},
      {"rollback journal to a missing file", "user_frequency.db-journal", Target::Missing,
       JournalMode::Delete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path data = dir / "data";
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    // The journals come after the store is made, as they would be found on a later start.
    const bool journal_link = std::string_view(c.link).find('-') != std::string_view::npos;
    if (journal_link) learn(data, c.journal);
    fs::path target = elsewhere / "target";
    if (c.target == Target::Empty) testing::write_file(target, "");
    if (c.target == Target::OurStore) {
      learn(elsewhere, c.journal);
      // The link points at the file of the same name in the other set, so it leads to a store that
      // would open well if it were followed.
      target = elsewhere / c.link;
    }
    fs::create_directories(data);
    // create_symlink throws when the name is taken, so learn must not have left a journal file of
    // this name behind.
    fs::create_symlink(target, data / c.link);
    // Taken after the target is built and before the stores open, so any difference later comes
    // from the stores.
    const auto before = contents(elsewhere);

    log::ScopedCapture capture;
    auto set = stores::UserDataStores::at(paths::UserDataPaths::in_directory(data), c.journal);
    set.open_blocking();
    // The link belongs either to the frequency store or to the custom dictionary, so one flag
    // gives both expectations: for user_frequency.db-wal the frequency store is not ready and the
    // dictionary is.
    const bool frequency = std::string_view(c.link).starts_with("user_frequency");
    EXPECT_EQ(set.frequency->is_ready(), !frequency);
    EXPECT_EQ(set.custom_dictionary->is_ready(), frequency);
    EXPECT_TRUE(set.association->is_ready());
    EXPECT_TRUE(set.learned_phrases->is_ready());
    const auto failed = capture.events("storage.open_failed");
    ASSERT_EQ(failed.size(), 1u);
    // Only the folder is made canonical. Doing so with the whole path would follow the link and
    // name its target instead.
    EXPECT_EQ(*failed[0].field("error"), fs::canonical(data).string() + "/" + c.link +
                                             " is a symbolic link, which a store never follows");
    // Both stores that may be linked get a write, so a refused store is also shown not to write to
    // the target later on.
    set.record_usage("飯", "pn̄g", std::string_view("飯"));
    (void)set.custom_dictionary->upsert(
        custom_dictionary::CustomDictionaryRow::create("pn̄g", "飯"));
    ASSERT_TRUE(set.drain(std::chrono::seconds(10)));
    // Drops the stores before the last comparison, so anything written while they close is
    // included in it.
    set = {};

    EXPECT_TRUE(fs::is_symlink(data / c.link));
    // The link must still be there as it was, neither replaced by a new file nor pointed
    // elsewhere.
    EXPECT_EQ(fs::read_symlink(data / c.link), target);
    EXPECT_TRUE(contents(elsewhere) == before);
  }
}

TEST(StoreLink, ALinkedFolderAboveTheStoresOpens) {
  TempDir dir;
  fs::create_directories(dir / "disk");
  fs::create_directory_symlink(dir / "disk", dir / "home");
  // The last folder does not exist yet, so opening the stores also has to create it through the
  // link.
  const fs::path data = dir / "home" / "sowlan";
  auto set = stores::UserDataStores::at(paths::UserDataPaths::in_directory(data), JournalMode::Wal);
  set.open_blocking();
  EXPECT_TRUE(set.frequency->is_ready());
  EXPECT_TRUE(set.association->is_ready());
  EXPECT_TRUE(set.custom_dictionary->is_ready());
  EXPECT_TRUE(set.learned_phrases->is_ready());
  set.record_usage("食", "tsia̍h", std::string_view("食"));
  ASSERT_TRUE(set.drain(std::chrono::seconds(10)));
  // Read through the real path and not the linked one, which shows that the row landed in the
  // folder behind the link.
  EXPECT_EQ(testing::query(dir / "disk" / "sowlan" / "user_frequency.db",
                           "SELECT COUNT(*) FROM user_frequency WHERE word = '食'"),
            1);
}

}  // namespace
}  // namespace hoana::userdata
