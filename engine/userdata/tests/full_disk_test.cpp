// A disk with no room left: a store that needs no change opens without writing, so reading,
// listing and export keep working; a refused import or addition names the cause; learning
// resumes.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <fstream>

#include "engine/lexicon/tests/test_files.h"
#include "engine/log/log.h"
#include "engine/userdata/handle.h"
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

// A file system of 2 MB of its own, mounted for the test and gone afterwards.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::filesystem::path& at) : at_(at) {
    std::filesystem::create_directories(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=2m") == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

// Fills the file system but for about `room` bytes.
void fill(const std::filesystem::path& filler, std::size_t room) {
  std::ofstream out(filler, std::ios::binary);
  const std::string block(4096, 'x');
  while (out.write(block.data(), block.size()) && out.flush()) {
  }
  out.close();
  const auto size = std::filesystem::file_size(filler);
  std::filesystem::resize_file(filler, size > room ? size - room : 0);
}

engine::UserDataResponse ask(handle::UserDataHandle& handle, engine::UserDataRequest request) {
  auto answered = handle.handle(request);
  EXPECT_TRUE(answered) << answered.error().describe();
  return answered.value_or(engine::UserDataResponse{});
}

// An import of that many new rows.
engine::UserDataRequest csv_import(int rows) {
  std::string csv;
  for (int i = 0; i < rows; ++i) {
    csv += "tai5-gi2-" + std::to_string(i) + ",字" + std::to_string(i) + "\n";
  }
  engine::UserDataRequest import;
  import.mutable_import_custom_csv()->set_csv(std::move(csv));
  return import;
}

// A real disk with no room for an import: the stores open, list and export, the import is
// refused with the cause, and learning resumes once space is freed.
TEST(FullDisk, AFullFileSystemNamesTheCauseAndLearningResumesWithRoom) {
  TempDir dir;
  SmallFileSystem disk(dir / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "this process may not mount a file system";
  const auto data = dir / "disk" / "data";
  open_and_learn(data, database::JournalMode::Wal);
  fill(dir / "disk" / "filler", 256 * 1024);

  handle::UserDataHandle handle;
  engine::UserDataRequest open;
  open.mutable_open()->set_directory(data.string());
  ASSERT_TRUE(handle.handle(open));
  const auto stores = handle.stores();
  EXPECT_TRUE(stores->frequency->is_ready());
  EXPECT_TRUE(stores->association->is_ready());
  engine::UserDataRequest list;
  list.mutable_list_custom_entries()->set_limit(10);
  EXPECT_EQ(ask(handle, list).custom_entries().total(), 1u);
  engine::UserDataRequest exported;
  exported.mutable_export_custom_csv();
  EXPECT_NE(ask(handle, exported).custom_csv_exported().csv().find("食飯"), std::string::npos);

  const auto refused = ask(handle, csv_import(20000)).custom_csv_imported();
  EXPECT_EQ(refused.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_STORAGE);
  EXPECT_EQ(refused.detail(), "No space left on device");

  // The refused import's writer may still be freeing what it used: the disk fills after it.
  ASSERT_TRUE(stores->drain(std::chrono::seconds(10)));
  fill(dir / "disk" / "filler", 0);
  // A learned word added to the custom dictionary names the cause the same way.
  engine::UserDataRequest add;
  auto* record = add.mutable_add_learning_record_to_custom_dictionary()->mutable_record();
  record->set_text("飯");
  record->set_tl("pn̄g");
  const auto not_added = ask(handle, add).learning_record_added_to_custom_dictionary();
  EXPECT_EQ(not_added.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_STORAGE) << not_added.detail();
  EXPECT_EQ(not_added.detail(), "No space left on device");
  log::ScopedCapture capture;
  for (int n = 0; n < 200; ++n) stores->frequency->record("滿" + std::to_string(n), "");
  ASSERT_TRUE(stores->drain(std::chrono::seconds(10)));
  EXPECT_FALSE(capture.events("storage.write_failed").empty());
  std::filesystem::remove(dir / "disk" / "filler");
  stores->frequency->record("空", "");
  ASSERT_TRUE(stores->drain(std::chrono::seconds(10)));
  EXPECT_EQ(testing::query(data / "user_frequency.db",
                           "SELECT COUNT(*) FROM user_frequency WHERE word = '空'"),
            1);
}

// An import the disk cuts short keeps the batches it wrote, and its refusal counts their rows.
TEST(FullDisk, AnImportCutShortAnswersTheRowsTheStoreHolds) {
  TempDir dir;
  SmallFileSystem disk(dir / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "this process may not mount a file system";
  const auto data = dir / "disk" / "data";
  handle::UserDataHandle handle;
  engine::UserDataRequest open;
  open.mutable_open()->set_directory(data.string());
  ASSERT_TRUE(handle.handle(open));
  const auto refused = ask(handle, csv_import(30000)).custom_csv_imported();
  EXPECT_EQ(refused.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_STORAGE);
  EXPECT_EQ(refused.detail(), "No space left on device");
  EXPECT_EQ(refused.skipped(), 0u);
  ASSERT_TRUE(handle.stores()->drain(std::chrono::seconds(10)));
  const std::int64_t held =
      testing::query(data / "custom_dictionary.db", "SELECT COUNT(*) FROM custom_dictionary");
  EXPECT_GT(held, 0);
  EXPECT_EQ(refused.imported(), held);
}

}  // namespace
}  // namespace hoana::userdata
