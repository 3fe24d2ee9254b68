/*
 * Covers the user-data clients in two ways. The first tests use a fake entry, to see how requests
 * are filled and how each kind of answer, refusal or silence is turned into a result. The later
 * ones open the real service on a temporary directory and follow words, CSV files and learning
 * records through it. The service belongs to the process, so those tests reset the engines before
 * opening a directory and again before removing it.
 */
#include "desktop/core/engine/user_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "desktop/core/engine/tests/fake_entry.h"
#include "engine/dispatch/tests/fresh_engines.h"
#include "engine/log/log.h"

namespace hoana::desktop_core::engine::user_data {
namespace {

namespace proto = hoana::engine;
using testing::errors;
using testing::FakeEntry;

FakeEntry user_data_answer(std::function<void(proto::UserDataResponse&)> fill) {
  // The callback is captured by value, since it runs for each request long after this function has
  // returned. It fills a user-data response that then takes the id of the request.
  return FakeEntry([fill](const proto::Request& request) {
    proto::Response response;
    fill(*response.mutable_user_data());
    return FakeEntry::answer_with(request, response);
  });
}

std::filesystem::path fresh_dir(const char* name) {
  // mkdtemp needs the six X's at the very end, so they follow the name; it writes the final name
  // into the string.
  std::string tmpl = (std::filesystem::temp_directory_path() / name).string() + ".XXXXXX";
  EXPECT_NE(::mkdtemp(tmpl.data()), nullptr);
  return tmpl;
}

TEST(UserDataClients, RequestsSaturateAndCarryNoSnapshot) {
  auto entry = user_data_answer([](proto::UserDataResponse& r) { r.mutable_custom_entries(); });
  // 5000000000 does not fit in 32 bits. It must become the maximum, 4294967295, instead of
  // wrapping around to 705032704.
  ASSERT_TRUE(list_custom_entries("tsiah", 5000000000, 5000000000));
  auto request = entry.last_request();
  EXPECT_FALSE(request.has_config_snapshot());
  EXPECT_EQ(request.generation(), 0u);
  EXPECT_EQ(request.user_data().list_custom_entries().filter(), "tsiah");
  EXPECT_EQ(request.user_data().list_custom_entries().limit(), 4294967295u);
  EXPECT_EQ(request.user_data().list_custom_entries().offset(), 4294967295u);

  // Page 3 with a page size of 0: the limit stays 0 and the offset is 3 * 0 = 0.
  ASSERT_TRUE(list_custom_page("", 3, 0));
  request = entry.last_request();
  EXPECT_EQ(request.user_data().list_custom_entries().limit(), 0u);
  EXPECT_EQ(request.user_data().list_custom_entries().offset(), 0u);
  // Page times page size is 2^62 here, so the offset is held at the 32-bit maximum.
  ASSERT_TRUE(list_custom_page("", 1u << 31, 1u << 31));
  EXPECT_EQ(entry.last_request().user_data().list_custom_entries().offset(), 4294967295u);
}

TEST(UserDataClients, OpenSendsTheDirectoryAsText) {
  auto entry = user_data_answer([](proto::UserDataResponse& r) { r.mutable_opened(); });
  // E9 on its own is not valid UTF-8. The directory is still sent, with that byte replaced, unlike
  // the dictionary paths, which are refused.
  EXPECT_TRUE(open(std::string("/tmp/caf\xe9"), DesktopPlatform::Linux));
  // Kept in a variable because last_request returns a copy; the reference below would otherwise
  // outlive the message it points into.
  const auto request = entry.last_request();
  const auto& sent = request.user_data().open();
  EXPECT_EQ(sent.directory(), "/tmp/caf\uFFFD") << "bytes that are not UTF-8 are replaced";
  EXPECT_EQ(sent.journal(), proto::JOURNAL_MODE_WAL);
  EXPECT_TRUE(sent.in_background());
  EXPECT_TRUE(sent.association_path().empty());

  // Takes over from the first fake while both are alive. A reset result is the wrong kind for an
  // open, so the call fails and logs it.
  auto other = user_data_answer([](proto::UserDataResponse& r) { r.mutable_reset(); });
  log::ScopedCapture capture;
  EXPECT_FALSE(open("/tmp", DesktopPlatform::Linux));
  EXPECT_EQ(errors(capture),
            std::vector<std::string>{"[userDataOpen] response carried no open result"});
}

TEST(UserDataClients, PagesAreNumberedFromTheAnsweredOffset) {
  auto entry = user_data_answer([](proto::UserDataResponse& r) {
    r.mutable_custom_entries()->set_offset(20);
    r.mutable_custom_entries()->set_total(31);
    r.mutable_custom_entries()->set_matching_total(25);
    // Setting this kind discards the custom entries filled just above, so each answer carries
    // learning records only.
    r.mutable_learning_records()->set_offset(7);
  });
  // The oneof keeps the last kind set: the learning records.
  const auto learning = list_learning_page(proto::LEARNING_RECORD_KIND_FREQUENCY,
                                           proto::LEARNING_RECORD_ORDER_MOST_RECENT, "x", 7, 0);
  ASSERT_TRUE(learning);
  const auto request = entry.last_request();
  const auto& sent = request.user_data().list_learning_records();
  EXPECT_EQ(sent.limit(), 1u) << "a page size of 0 counts as 1";
  EXPECT_EQ(sent.offset(), 7u);
  EXPECT_EQ(sent.order(), proto::LEARNING_RECORD_ORDER_MOST_RECENT);
  // The page comes from the answer: offset 7 with a page size of 1 is page 7.
  EXPECT_EQ(learning->page, 7u);

  log::ScopedCapture capture;
  // The same answer is now the wrong kind. The caller gets the error of an unanswered request, and
  // only the log says that something else arrived.
  const auto custom = list_custom_page("", 2, 10);
  ASSERT_FALSE(custom);
  EXPECT_EQ(custom.error().describe(), "the engine did not answer customDictionaryList");
  EXPECT_EQ(errors(capture),
            std::vector<std::string>{"[customDictionaryList] response carried a different "
                                     "user-data result"});
}

TEST(UserDataClients, AnswersAreReadByTheirKind) {
  {
    auto entry = user_data_answer([](proto::UserDataResponse& r) {
      // The refusal code is none, but there is no saved entry either; the missing entry alone
      // makes the call fail, with the detail as its text.
      r.mutable_custom_entry_saved()->set_refusal(proto::CUSTOM_DICTIONARY_REFUSAL_NONE);
      r.mutable_custom_entry_saved()->set_detail("nothing saved");
    });
    const auto saved = save_custom_entry("", "tsia̍h", "食");
    // An empty id means a new word, so the field is left out rather than sent empty.
    EXPECT_FALSE(entry.last_request().user_data().save_custom_entry().has_id());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), UserDataError(UserDataError::Refused{"nothing saved"}));
    save_custom_entry("id-1", "a", "b");
    EXPECT_EQ(entry.last_request().user_data().save_custom_entry().id(), "id-1");
  }
  {
    auto entry = user_data_answer([](proto::UserDataResponse& r) {
      // The result still holds a value although a refusal is set, unlike the import below.
      r.mutable_learning_record_added_to_custom_dictionary()->set_refusal(
          static_cast<proto::CustomDictionaryRefusal>(8));
    });
    EXPECT_TRUE(add_learning_record_to_custom_dictionary(proto::LearningRecord()));
  }
  {
    auto entry = user_data_answer([](proto::UserDataResponse& r) {
      // The number 9 does not reach the error, which equals one built from the detail alone with
      // its code left at the default.
      r.mutable_custom_csv_imported()->set_refusal(static_cast<proto::CustomDictionaryRefusal>(9));
      r.mutable_custom_csv_imported()->set_detail("odd");
    });
    const auto dir = fresh_dir("sowlan-csv");
    std::ofstream(dir / "words.csv") << "tsia̍h,食\n";
    const auto imported = import_custom_csv_file(dir / "words.csv");
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error(), UserDataError(UserDataError::Refused{"odd"}));
    std::filesystem::remove_all(dir);
  }
  {
    auto entry = user_data_answer([](proto::UserDataResponse& r) {
      // Several failures are joined into one error text, one on each line.
      r.mutable_reset()->add_failures("frequency: locked");
      r.mutable_reset()->add_failures("phrases: locked");
    });
    const auto reset = clear_learning_records();
    const auto request = entry.last_request();
    const auto& flags = request.user_data().reset();
    // Clearing what was learned must leave the words that the user entered alone.
    EXPECT_TRUE(flags.frequency() && flags.association() && flags.learned_phrases());
    EXPECT_FALSE(flags.custom_dictionary());
    ASSERT_FALSE(reset);
    EXPECT_EQ(reset.error().describe(), "frequency: locked\nphrases: locked");
  }
  {
    auto entry =
        user_data_answer([](proto::UserDataResponse& r) { r.mutable_custom_entry_matches(); });
    ASSERT_TRUE(search_custom_entries("a", settings::choices::InputMode::Tps, 1));
    // The input mode travels as text here, not as the enum that lexicon requests use.
    EXPECT_EQ(entry.last_request().user_data().search_custom_entries().input_mode(), "tps");
  }
  {
    // No answer at all: open gives false, while the other clients name the operation in their
    // error.
    FakeEntry silent([](const proto::Request&) { return std::string(); });
    EXPECT_FALSE(open("/tmp/nowhere", DesktopPlatform::Linux));
    EXPECT_EQ(delete_custom_entry("x").error().describe(),
              "the engine did not answer customDictionaryDelete");
  }
}

// The file is checked before anything is sent. The tests cover paths that could block or never end
// when read, a missing file and the size limit from both sides.
TEST(UserDataClients, ImportRefusesWhatIsNotASmallRegularFile) {
  const auto dir = fresh_dir("sowlan-csv");
  // Opening a FIFO for reading normally waits for a writer, and none exists here, so an import
  // that did so would hang the test.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  {
    // The block closes the stream, so the file has its full size before the import looks at it.
    std::ofstream big(dir / "big.csv", std::ios::binary);
    big << std::string(kCsvFileLimit + 1, 'a');
  }
  struct Case {
    const char* name;
    std::filesystem::path path;
    std::string detail;
    CustomDictionaryRefusal code;
  };
  // Only the file that is too large has a refusal code of its own; the others are told apart by
  // their text. A device such as /dev/zero would never reach an end.
  const Case cases[] = {
      {"a FIFO without a writer", dir / "fifo", "could not read the file: not a regular file",
       hoana::engine::CUSTOM_DICTIONARY_REFUSAL_NONE},
      {"a directory", dir, "could not read the file: not a regular file",
       hoana::engine::CUSTOM_DICTIONARY_REFUSAL_NONE},
      {"a device", "/dev/zero", "could not read the file: not a regular file",
       hoana::engine::CUSTOM_DICTIONARY_REFUSAL_NONE},
      {"a missing file", dir / "missing.csv",
       "could not read the file: No such file or directory (os error 2)",
       hoana::engine::CUSTOM_DICTIONARY_REFUSAL_NONE},
      {"one byte over the limit", dir / "big.csv", "file is larger than 5 MB",
       hoana::engine::CUSTOM_DICTIONARY_REFUSAL_FILE_TOO_LARGE},
  };
  // Gives no answers; it serves to show whether a request was made.
  FakeEntry entry([](const proto::Request&) { return std::string(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto imported = import_custom_csv_file(c.path);
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error(), UserDataError(UserDataError::Refused{c.detail, c.code}));
  }
  EXPECT_TRUE(entry.seen().empty()) << "nothing is sent for a refused file";

  // Exactly at the limit the file goes to the service whole.
  std::filesystem::resize_file(dir / "big.csv", kCsvFileLimit);
  const auto sent = import_custom_csv_file(dir / "big.csv");
  // One request in all: the refused files sent none, and the file cut by one byte to the limit was
  // sent.
  ASSERT_EQ(entry.seen().size(), 1u);
  EXPECT_EQ(entry.last_request().user_data().import_custom_csv().csv().size(), kCsvFileLimit);
  std::filesystem::remove_all(dir);
}

// The real service, with its stores in a fresh directory of this process.
class UserDataService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The first to open user data in the process, whatever ran before.
    ASSERT_TRUE(::hoana::dispatch::testing::reset_process_engines());
    dir_ = fresh_dir("sowlan-ud");
    ASSERT_TRUE(open(dir_, DesktopPlatform::Linux));
  }
  // The engines are reset first, so the stores are no longer in use when their files are removed.
  static void TearDownTestSuite() {
    EXPECT_TRUE(::hoana::dispatch::testing::reset_process_engines());
    std::filesystem::remove_all(dir_);
  }
  // Static, as the whole suite shares one open service; words and records left by one test are
  // there for the next.
  static inline std::filesystem::path dir_;
};

TEST_F(UserDataService, CustomWordsAreSavedListedSearchedAndDeleted) {
  // The blanks around the roman text are there on purpose; they must not stop the word from being
  // saved.
  const auto saved = save_custom_entry("", "  tsia̍h-pn̄g-á ", "食飯仔");
  ASSERT_TRUE(saved) << saved.error().describe();
  EXPECT_FALSE(saved->id().empty());
  const auto listed = list_custom_page("食飯仔", 0, 10);
  ASSERT_TRUE(listed) << listed.error().describe();
  ASSERT_EQ(listed->entries.size(), 1u);
  EXPECT_EQ(listed->entries.front().id(), saved->id());
  EXPECT_EQ(listed->matching_total, 1u);
  // Typed without tone marks or hyphens: tsiahpnga must still find tsia̍h-pn̄g-á.
  const auto found = search_custom_entries("tsiahpnga", settings::choices::InputMode::TaiLo, 5);
  ASSERT_TRUE(found) << found.error().describe();
  EXPECT_FALSE(found->empty());
  ASSERT_TRUE(delete_custom_entry(saved->id()));
  // Lists again after the deletion, as a successful answer alone does not show that the word has
  // gone.
  EXPECT_TRUE(list_custom_page("食飯仔", 0, 10)->entries.empty());

  const auto refused = save_custom_entry("", "", "空");
  ASSERT_FALSE(refused);
  // get_if gives null when the error is of another kind, so the check below must come before the
  // code is read.
  const auto* why = std::get_if<UserDataError::Refused>(&refused.error().kind());
  ASSERT_NE(why, nullptr);
  EXPECT_EQ(why->code, hoana::engine::CUSTOM_DICTIONARY_REFUSAL_EMPTY_ROMAN);
}

TEST_F(UserDataService, CsvFilesAreImportedAndExported) {
  const auto dir = fresh_dir("sowlan-csv");
  // A header, one real word and a row with both fields empty. The test asks only for at least one
  // import, so it does not fix how the other rows are counted.
  std::ofstream(dir / "words.csv") << "roman,hanji\nkhòng-sim-tshài,空心菜\n,\n";
  // E2 must be followed by continuation bytes in UTF-8, and FF can never occur, so the whole file
  // is refused.
  std::ofstream(dir / "latin1.csv", std::ios::binary) << "t\xe2i,\xff\n";
  const auto imported = import_custom_csv_file(dir / "words.csv");
  ASSERT_TRUE(imported) << imported.error().describe();
  EXPECT_GE(imported->imported, 1u);
  const auto exported = export_custom_csv();
  ASSERT_TRUE(exported);
  // The export is searched for the imported word rather than compared whole, because the suite's
  // tests share one store.
  EXPECT_NE(exported->find("空心菜"), std::string::npos);

  const auto latin1 = import_custom_csv_file(dir / "latin1.csv");
  ASSERT_FALSE(latin1);
  const auto* why = std::get_if<UserDataError::Refused>(&latin1.error().kind());
  ASSERT_NE(why, nullptr);
  EXPECT_EQ(why->code, hoana::engine::CUSTOM_DICTIONARY_REFUSAL_NOT_UTF8);
  std::filesystem::remove_all(dir);
}

// Records the word's usage as a commit does, then waits until the frequency store has written
// it: the store's writer thread takes the usage after the request has answered.
std::optional<LearningRecord> learned(std::string_view word, std::string_view tl, int uses) {
  // Each request counts one use, so the store must reach exactly this number for the record to be
  // accepted.
  for (int i = 0; i < uses; ++i) {
    proto::UserDataRequest usage;
    usage.mutable_record_usage()->set_display_text(std::string(word));
    usage.mutable_record_usage()->set_canonical_tl(std::string(tl));
    if (!user_data(std::move(usage), "recordUsage")) return std::nullopt;
  }
  // Waits at most 30 seconds for the writer thread; listing earlier could find a lower count or no
  // record.
  if (!::hoana::userdata::handle::UserDataHandle::instance().drain(std::chrono::seconds(30))) {
    return std::nullopt;
  }
  const auto page =
      list_learning_page(hoana::engine::LEARNING_RECORD_KIND_FREQUENCY,
                         hoana::engine::LEARNING_RECORD_ORDER_MOST_USED, std::string(word), 0, 10);
  // The count is compared exactly, so a word that already had uses gives no record. Each test
  // needs a word of its own.
  if (!page || page->records.empty() || page->records.front().count() != uses) return std::nullopt;
  return page->records.front();
}

TEST_F(UserDataService, LearningRecordsAreListedCountedAndDeleted) {
  const auto record = learned("食飯", "tsia̍h-pn̄g", 3);
  ASSERT_TRUE(record) << "the usage was not learned";
  EXPECT_EQ(record->text(), "食飯");
  EXPECT_EQ(record->count(), 3);
  EXPECT_GT(record->last_used_ms(), 0);

  // The answer is the changed record, while the one held here keeps its old count of 3.
  const auto saved = set_learning_record_count(*record, 5);
  ASSERT_TRUE(saved) << saved.error().describe();
  ASSERT_TRUE(saved->has_value());
  EXPECT_EQ((*saved)->count(), 5);
  // Deleting twice is not an error: true says that a record was removed, false that there was
  // none.
  EXPECT_EQ(delete_learning_record(*record), Result<bool>(true));
  EXPECT_EQ(delete_learning_record(*record), Result<bool>(false));
  // The request succeeds but holds no record, so a deleted word is not brought back by setting its
  // count.
  const auto gone = set_learning_record_count(*record, 7);
  ASSERT_TRUE(gone);
  EXPECT_FALSE(gone->has_value());
}

// A store that cannot be read is named by its file, not reported as a request left unanswered.
TEST(UserDataStoreFailure, NamesTheFileThatCouldNotBeRead) {
  ASSERT_TRUE(::hoana::dispatch::testing::reset_process_engines());
  const auto dir = fresh_dir("sowlan-ud");
  // Written before the service opens the directory, so the frequency store meets a file of 4096
  // x's where its own data should be.
  std::ofstream(dir / "user_frequency.db") << std::string(4096, 'x');
  // Opening succeeds all the same; the bad store shows itself only when it is asked for records.
  ASSERT_TRUE(open(dir, DesktopPlatform::Linux));
  const auto listed = list_learning_page(proto::LEARNING_RECORD_KIND_FREQUENCY,
                                         proto::LEARNING_RECORD_ORDER_MOST_USED, "", 0, 10);
  ASSERT_FALSE(listed);
  EXPECT_TRUE(std::holds_alternative<UserDataError::StoreFailed>(listed.error().kind()));
  EXPECT_EQ(listed.error().describe(), "user_frequency.db could not be opened");
  // Learned phrases are still listed, so one unreadable file does not take the other stores with
  // it.
  EXPECT_TRUE(list_learning_page(proto::LEARNING_RECORD_KIND_LEARNED_PHRASE,
                                 proto::LEARNING_RECORD_ORDER_MOST_USED, "", 0, 10));
  // The engines let go of the directory before it is removed, and later tests start without the
  // failed store.
  EXPECT_TRUE(::hoana::dispatch::testing::reset_process_engines());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hoana::desktop_core::engine::user_data
