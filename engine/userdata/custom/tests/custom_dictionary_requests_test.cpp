/*
 * Requests of the custom dictionary page are sent through a UserDataHandle over a temporary
 * directory, and the replies are checked as the settings program would see them. Failure has two
 * levels here: a refusal is an ordinary reply with a reason and a detail text, while a storage
 * that cannot be opened makes the request itself fail. The fixture's helpers build one request
 * each and pass it through ask(), which expects an answer, so tests that expect a failed request
 * call the handle directly. Some tests also reach past the handle, to the database file or the
 * store's writer, to check the order of writing or to bring about a full disk or a held lock. The
 * last test checks the mapping from errors to user-facing causes without a handle.
 */
#include "engine/userdata/custom/custom_dictionary_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/lexicon/tests/test_files.h"
#include "engine/userdata/custom/custom_dictionary_csv.h"
#include "engine/userdata/handle.h"
#include "engine/userdata/sqlite.h"
#include "engine/userdata/stores.h"

namespace hoana::userdata::requests {
namespace {

using handle::UserDataHandle;
using lexicon::testing::TempDir;

// Each test gets its own directory, so nothing stored by one is seen by another. Handles opened on
// the same directory share its files, which is how a test reopens what it saved.
class CustomPageTest : public ::testing::Test {
 protected:
  // A handle open on the directory, as the settings program opens it.
  std::unique_ptr<UserDataHandle> open(const std::filesystem::path& directory) {
    auto handle = std::make_unique<UserDataHandle>();
    engine::UserDataRequest request;
    request.mutable_open()->set_directory(directory.string());
    EXPECT_TRUE(handle->handle(request));
    return handle;
  }

  engine::UserDataResponse ask(UserDataHandle& handle, const engine::UserDataRequest& request) {
    auto answered = handle.handle(request);
    // The message is evaluated when the expectation fails, which is when there is an error to
    // describe. The test then goes on with an empty response, so the helpers read default values
    // instead of a missing one.
    EXPECT_TRUE(answered) << answered.error().describe();
    return answered.value_or(engine::UserDataResponse{});
  }

  engine::CustomEntrySaved save(UserDataHandle& handle, std::string roman, std::string hanji,
                                std::optional<std::string> id = std::nullopt) {
    engine::UserDataRequest request;
    auto* save = request.mutable_save_custom_entry();
    save->set_roman(std::move(roman));
    save->set_hanji(std::move(hanji));
    // The id is left unset for a new entry. Passing an empty string is a separate case, tested
    // below, with the same outcome.
    if (id) save->set_id(*id);
    return ask(handle, request).custom_entry_saved();
  }

  engine::CustomEntries list(UserDataHandle& handle, std::uint32_t limit, std::uint32_t offset = 0,
                             std::string filter = "") {
    engine::UserDataRequest request;
    request.mutable_list_custom_entries()->set_limit(limit);
    request.mutable_list_custom_entries()->set_offset(offset);
    request.mutable_list_custom_entries()->set_filter(std::move(filter));
    return ask(handle, request).custom_entries();
  }

  // Returns the number of matches, at most the limit of five asked for here. The tests use it to
  // tell a hit from a miss.
  std::size_t search(UserDataHandle& handle, std::string query) {
    engine::UserDataRequest request;
    request.mutable_search_custom_entries()->set_query(std::move(query));
    request.mutable_search_custom_entries()->set_input_mode("tl");
    request.mutable_search_custom_entries()->set_limit(5);
    return ask(handle, request).custom_entry_matches().entries_size();
  }

  engine::CustomCsvImported import(UserDataHandle& handle, std::string csv) {
    engine::UserDataRequest request;
    request.mutable_import_custom_csv()->set_csv(std::move(csv));
    return ask(handle, request).custom_csv_imported();
  }

  std::string export_csv(UserDataHandle& handle) {
    engine::UserDataRequest request;
    // This request has no fields to fill in. Calling the mutable accessor is what selects it.
    request.mutable_export_custom_csv();
    return ask(handle, request).custom_csv_exported().csv();
  }

  // Tells whether an entry was there to remove. An unknown id gives false in an answered request,
  // not an error.
  bool remove(UserDataHandle& handle, std::string id) {
    engine::UserDataRequest request;
    request.mutable_delete_custom_entry()->set_id(std::move(id));
    return ask(handle, request).custom_entry_deleted().removed();
  }

  static std::string numbered_csv(int count) {
    std::string csv;
    for (int i = 0; i < count; ++i) {
      // Row 123 becomes "tai5-gi2-12-123,字123". The number in both fields makes each row distinct,
      // so a list of n rows holds n entries, and a shorter list is the beginning of a longer one.
      csv += "tai5-gi2-" + std::to_string(i / 10) + "-" + std::to_string(i) + ",字" +
             std::to_string(i) + "\n";
    }
    return csv;
  }

  TempDir dir_;
};

TEST_F(CustomPageTest, SavesListsSearchesAndDeletesOneEntry) {
  std::string id;
  {
    // This handle is gone at the end of the block, so the listing after it shows what reached the
    // disk.
    auto handle = open(dir_.path());
    const auto saved = save(*handle, "tai5-gi2", "台語");
    EXPECT_EQ(saved.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_NONE);
    EXPECT_EQ(saved.detail(), "");
    ASSERT_TRUE(saved.has_entry());
    id = saved.entry().id();
    // The id has the form of a random (version 4) UUID in upper-case hexadecimal.
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[0-9A-F]{4}-[0-9A-F]{12}")));
    // The reply carries the reading as stored, with the tone digits turned into marks.
    EXPECT_EQ(saved.entry().roman(), "tâi-gí");
    EXPECT_EQ(saved.entry().hanji(), "台語");
  }
  auto handle = open(dir_.path());
  const auto listed = list(*handle, 10);
  EXPECT_EQ(listed.total(), 1u);
  EXPECT_EQ(listed.matching_total(), 1u);
  ASSERT_EQ(listed.entries_size(), 1);
  EXPECT_EQ(listed.entries(0).id(), id);
  // An entry is found by the initials of its syllables as well as by its whole reading without
  // tones.
  EXPECT_EQ(search(*handle, "tg"), 1u);
  EXPECT_EQ(search(*handle, "taigi"), 1u);
  // The percent sign is not taken as a wildcard, which would have matched the entry. A blank query
  // finds nothing rather than everything.
  EXPECT_EQ(search(*handle, "t%"), 0u);
  EXPECT_EQ(search(*handle, "   "), 0u);

  const auto blank = save(*handle, "   ", "字");
  EXPECT_EQ(blank.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_EMPTY_ROMAN);
  EXPECT_EQ(blank.detail(), "an entry needs a romanization");
  EXPECT_FALSE(blank.has_entry());
  // A text that cannot be stored and a reading without search keys share one refusal. The detail
  // tells them apart.
  const auto broken = save(*handle, "tsia̍h-pn̄g", "食\n飯");
  EXPECT_EQ(broken.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_UNSEARCHABLE);
  EXPECT_EQ(broken.detail(), "the Han text holds a line break");
  EXPECT_FALSE(broken.has_entry());
  const auto dash = save(*handle, "-", "字");
  EXPECT_EQ(dash.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_UNSEARCHABLE);
  EXPECT_EQ(dash.detail(), "could not derive search keys for -");
  // An empty id is a new entry; the given one an edit, trimmed.
  EXPECT_NE(save(*handle, "gí", "語", "").entry().id(), "");
  EXPECT_EQ(save(*handle, " tâi-uân ", " 台灣 ", id).entry().roman(), "tâi-uân");
  // The first entry was edited in place and "gí" was added, which makes two. The three refused
  // saves left nothing behind.
  EXPECT_EQ(list(*handle, 10).total(), 2u);

  EXPECT_TRUE(remove(*handle, id));
  EXPECT_FALSE(remove(*handle, id));
}

TEST_F(CustomPageTest, ImportsSkipsPagesAndExportsACsv) {
  auto handle = open(dir_.path());
  const std::string csv = numbered_csv(1000);
  auto first = import(*handle, csv);
  EXPECT_EQ(first.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_NONE);
  EXPECT_EQ(first.imported(), 1000u);
  EXPECT_EQ(first.skipped(), 0u);
  auto again = import(*handle, csv);
  EXPECT_EQ(again.imported(), 0u);
  EXPECT_EQ(again.skipped(), 1000u);

  // The filter matches part of the text: 字99 itself and 字990 to 字999 make eleven.
  EXPECT_EQ(list(*handle, 10, 0, "字99").matching_total(), 11u);
  // An offset past the end is moved back to the last page, here 1000 - 10 = 990, and the reply
  // says which offset was used.
  const auto past_end = list(*handle, 10, 5000);
  EXPECT_EQ(past_end.offset(), 990u);
  EXPECT_EQ(past_end.entries_size(), 10);
  // A limit of zero asks for the whole list, and the offset is then set to zero.
  const auto all = list(*handle, 0, 40);
  EXPECT_EQ(all.offset(), 0u);
  EXPECT_EQ(all.entries_size(), 1000);
  // With no matches there is no last page to move to, so the offset becomes zero. A filter of
  // blanks counts as no filter.
  EXPECT_EQ(list(*handle, 10, 40, "no such word").offset(), 0u);
  EXPECT_EQ(list(*handle, 10, 40, " ").matching_total(), 1000u);

  const std::string exported = export_csv(*handle);
  // The export writes readings in their stored form, with marks. Importing it into an empty
  // dictionary, as below, must bring back every entry.
  EXPECT_NE(exported.find("tâi-gí-0-9,字9\n"), std::string::npos);
  TempDir other;
  auto second = open(other.path());
  EXPECT_EQ(import(*second, exported).imported(), 1000u);
}

// Rows that all fit go in by reading, under ids that ascend in that order too, so that each
// batch writes a few narrow runs of index pages. Readings without tone digits are stored as
// given, so the stored order shows the order of writing.
TEST_F(CustomPageTest, AnImportWritesByReadingUnderAscendingIds) {
  static constexpr std::string_view kSyllables[] = {"tai", "gi",  "ka",  "li",  "bun",
                                                    "hak", "sin", "tsu", "ong", "pe"};
  std::string csv;
  for (int i = 0; i < 1200; ++i) {
    // 7919 shares no factor with 1200, so n takes each value from 0 to 1199 once.
    const int n = (i * 7919) % 1200;  // the file's order is not the readings' order
    // The last three digits of n choose the syllables, so n = 5 and n = 1005 both read
    // "hak-tai-tai". 200 readings therefore occur twice, but the Han text keeps the rows distinct
    // and all 1200 are imported.
    csv += std::string(kSyllables[n % 10]) + "-" + std::string(kSyllables[n / 10 % 10]) + "-" +
           std::string(kSyllables[n / 100 % 10]) + ",字" + std::to_string(n) + "\n";
  }
  auto handle = open(dir_.path());
  ASSERT_EQ(import(*handle, csv).imported(), 1200u);

  auto side =
      sqlite::Connection::open(dir_.path() / "custom_dictionary.db", sqlite::OpenMode::ReadOnly)
          .value();
  // The rowid order stands for the order in which the rows were inserted.
  auto rows = side.prepare("SELECT id, roman FROM custom_dictionary ORDER BY rowid").value();
  std::vector<std::pair<std::string, std::string>> written;
  // A read error ends the loop just as the last row does. The size check below catches a list cut
  // short.
  while (rows.step().value_or(false)) {
    written.emplace_back(rows.text(0).value_or(""), rows.text(1).value_or(""));
  }
  ASSERT_EQ(written.size(), 1200u);
  using Written = std::pair<std::string, std::string>;
  // This looks for a neighbouring pair whose first id is not smaller than the second. Finding none
  // means the ids strictly ascend.
  EXPECT_EQ(std::ranges::adjacent_find(written, std::ranges::greater_equal{}, &Written::first),
            written.end());
  // Equal neighbours are accepted here, because some readings occur twice.
  EXPECT_TRUE(std::ranges::is_sorted(written, {}, &Written::second));
}

TEST_F(CustomPageTest, RefusesBadFilesWithoutWritingAnything) {
  auto handle = open(dir_.path());
  std::string exact(csv::kMaxCsvBytes, 'a');
  // Turns the run of letters into rows of four bytes, "a,a" and a line feed. A file of exactly the
  // allowed size thus passes the size check and fails on its number of rows, more than a million.
  // All of them are the same pair, so the rows are counted before duplicates are dropped.
  for (std::size_t i = 3; i < exact.size(); i += 4) exact[i] = '\n', exact[i - 2] = ',';
  struct Case {
    std::string name;
    std::string csv;
    engine::CustomDictionaryRefusal refusal;
    std::string detail;
  };
  // The byte \377 cannot occur in UTF-8. Lines without a comma give no usable row. In the last
  // case the first row is good, but the second has no search keys and stops the whole file.
  const Case cases[] = {
      {"exactly the limit", exact, engine::CUSTOM_DICTIONARY_REFUSAL_FULL,
       "file holds more than 30000 entries"},
      {"one byte more", exact + "a", engine::CUSTOM_DICTIONARY_REFUSAL_FILE_TOO_LARGE,
       "file is larger than 5 MB"},
      {"not utf-8", "\377", engine::CUSTOM_DICTIONARY_REFUSAL_NOT_UTF8, "file is not UTF-8 text"},
      {"lone fields", "tâi\ngí\n", engine::CUSTOM_DICTIONARY_REFUSAL_NO_USABLE_ROWS,
       "no usable rows in the file"},
      {"unsearchable", "tâi,台\n-,字\n", engine::CUSTOM_DICTIONARY_REFUSAL_UNSEARCHABLE,
       "could not derive search keys for -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reply = import(*handle, c.csv);
    EXPECT_EQ(reply.refusal(), c.refusal);
    EXPECT_EQ(reply.detail(), c.detail);
    EXPECT_EQ(reply.imported(), 0u);
    EXPECT_EQ(reply.skipped(), 0u);
  }
  // One handle served all the cases, so a row kept by any of them would show here, including the
  // good row of the last case.
  EXPECT_EQ(list(*handle, 10).total(), 0u);

  // A line break inside a field stays in it, whether a bare carriage return or a quoted line
  // feed as the export writes it: such a row is skipped and said so, never stored cut.
  for (const std::string unfit_row : {"tsia̍h,食\r飯\n", "ka1-pi1-tiam3,\"咖啡\n墊\"\n"}) {
    SCOPED_TRACE(unfit_row);
    // The good row after the unfit one must still be imported.
    const auto unfit = import(*handle, unfit_row + "tsia̍h-pn̄g,食飯\n");
    EXPECT_EQ(unfit.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_NONE);
    EXPECT_EQ(unfit.imported(), 1u);
    EXPECT_EQ(unfit.skipped(), 1u);
    EXPECT_EQ(unfit.detail(),
              "skipped 1 row that cannot be stored; the first because the Han text holds a line "
              "break");
    const auto stored = list(*handle, 10);
    ASSERT_EQ(stored.total(), 1u);
    EXPECT_EQ(stored.entries(0).hanji(), "食飯");
    // This row is skipped as a duplicate, and the detail stays empty: it speaks of rows that
    // cannot be stored, not of repeated ones.
    EXPECT_EQ(import(*handle, "tsia̍h-pn̄g,食飯\n").detail(), "");
    // Empties the dictionary again, so the next round also finds a total of one.
    ASSERT_TRUE(remove(*handle, stored.entries(0).id()));
  }

  // Editors often begin a file with a byte-order mark; the reading stays typeable.
  EXPECT_EQ(import(*handle, "\xEF\xBB\xBFtai5-gi2,台語\n").imported(), 1u);
  // A byte-order mark kept as part of the reading would make this comparison fail, although the
  // two would look alike on screen.
  EXPECT_EQ(list(*handle, 10).entries(0).roman(), "tâi-gí");
  EXPECT_EQ(search(*handle, "taigi"), 1u);
}

TEST_F(CustomPageTest, AFullDictionaryRefusesNewEntriesButNotEdits) {
  auto handle = open(dir_.path());
  // One row over the limit refuses the file outright. Had any of its rows been written, the next
  // import would count them as duplicates and report fewer than 30000.
  EXPECT_EQ(import(*handle, numbered_csv(30001)).refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_FULL);
  EXPECT_EQ(import(*handle, numbered_csv(30000)).imported(), 30000u);
  const auto full = save(*handle, "sin-sû", "新詞");
  EXPECT_EQ(full.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_FULL);
  EXPECT_EQ(full.detail(), "custom dictionary is full (max 30000 entries)");
  const std::string id = list(*handle, 1).entries(0).id();
  // An edit replaces an entry without raising the count, so the limit does not stand in its way.
  const auto edited = save(*handle, "sin-sû", "新詞", id);
  EXPECT_EQ(edited.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_NONE);
  EXPECT_EQ(edited.entry().roman(), "sin-sû");
  // What does not fit is skipped, not refused.
  const auto skipped = import(*handle, "ka1,家\n");
  EXPECT_EQ(skipped.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_NONE);
  EXPECT_EQ(skipped.skipped(), 1u);
}

TEST_F(CustomPageTest, AFileThatIsNotADatabaseFailsEveryRequestAndStaysAsItWas) {
  const std::string text = "tâi-gí,台語\n";
  {
    // The file has to be in place before the handle opens the directory.
    std::FILE* out = std::fopen((dir_ / "custom_dictionary.db").c_str(), "w");
    std::fputs(text.c_str(), out);
    std::fclose(out);
  }
  // Opening the directory still succeeds. The unusable file shows up when a request needs the
  // dictionary.
  auto handle = open(dir_.path());
  engine::UserDataRequest request;
  request.mutable_list_custom_entries()->set_limit(10);
  auto answered = handle->handle(request);
  ASSERT_FALSE(answered);
  EXPECT_EQ(answered.error().kind(), RequestError::Kind::Storage);
  EXPECT_EQ(answered.error().describe(), "custom_dictionary.db could not be opened");
  engine::UserDataRequest saving;
  saving.mutable_save_custom_entry()->set_roman("tâi");
  EXPECT_FALSE(handle->handle(saving));
  // A search is answered with no matches, where listing and saving fail. ask() would fail the test
  // if this request did.
  EXPECT_EQ(search(*handle, "tai"), 0u);
  // The unchanged size shows that no new database was written over the user's text.
  EXPECT_EQ(std::filesystem::file_size(dir_ / "custom_dictionary.db"), text.size());
}

// A full disk and a store that another program holds are refusals that name their cause, and
// a lock held for longer than the writer's busy time-out only delays a save.
TEST_F(CustomPageTest, AFullDiskOrAStoreHeldElsewhereIsNotABareFailure) {
  auto handle = open(dir_.path());
  ASSERT_EQ(import(*handle, numbered_csv(20)).imported(), 20u);
  // This is the database the requests go through, so a page limit set on its writer applies to the
  // imports below.
  database::UserDataDatabase& database = handle->stores()->custom_dictionary->database();
  using Done = std::expected<void, database::UserDataDatabaseError>;
  const auto limit_pages = [&](const std::string& limit) {
    ASSERT_TRUE(database.perform([&](sqlite::Connection& writer) -> Done {
      return database::from_sqlite(writer.exec("PRAGMA max_page_count = " + limit));
    }));
  };
  const auto page_count = [&] {
    return database.perform([](sqlite::Connection& writer)
                                -> std::expected<std::int64_t, database::UserDataDatabaseError> {
      return database::from_sqlite(sqlite::query_integer(writer, "PRAGMA page_count"));
    });
  };
  // With the limit at the present size the file cannot grow, and the new rows need more pages than
  // it has.
  limit_pages(std::to_string(page_count().value()));
  const auto refused = import(*handle, numbered_csv(3000));
  EXPECT_EQ(refused.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_STORAGE);
  // The detail names the cause in the system's words instead of SQLite's message.
  EXPECT_EQ(refused.detail(), "No space left on device");
  // Reading and export still work, and writing resumes with room.
  EXPECT_EQ(list(*handle, 5).total(), 20u);
  EXPECT_FALSE(export_csv(*handle).empty());
  limit_pages("1073741823");

  auto other =
      sqlite::Connection::open(dir_ / "custom_dictionary.db", sqlite::OpenMode::ReadWriteCreate);
  ASSERT_TRUE(other);
  // BEGIN IMMEDIATE takes the write lock at once, and the DELETE matches no row. The other
  // connection thus blocks writers until its COMMIT without changing any data.
  ASSERT_TRUE(other->exec("BEGIN IMMEDIATE; DELETE FROM custom_dictionary WHERE 0"));
  // The lock is let go from a second thread because the save below blocks this one until it can
  // write.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    (void)other->exec("COMMIT");
  });
  const auto saved = save(*handle, "sin-sû", "新詞");
  // The thread uses the other connection, so it has to end before that goes out of scope. An
  // ASSERT between its start and this join could return early and destroy a running thread, which
  // ends the process.
  release.join();
  EXPECT_EQ(saved.refusal(), engine::CUSTOM_DICTIONARY_REFUSAL_NONE) << saved.detail();
  EXPECT_EQ(saved.entry().hanji(), "新詞");
}

TEST(CustomDictionaryError, NamesTheCausesTheUserCanActOn) {
  using custom_dictionary::CustomDictionaryError;
  using database::UserDataDatabaseError;
  struct Case {
    CustomDictionaryError error;
    // Empty when the error has no cause of this kind to name.
    std::optional<std::string> cause;
  };
  // 13, 5 and 11 are SQLite's codes for full, busy and corrupt. A full disk gets the same text
  // whether SQLite or the file system reports it. A damaged file and a dictionary at its entry
  // limit give no cause here.
  const Case cases[] = {
      {UserDataDatabaseError::sqlite({13, "database or disk is full"}), "No space left on device"},
      {UserDataDatabaseError::io(std::error_code(ENOSPC, std::generic_category())),
       "No space left on device"},
      {UserDataDatabaseError::sqlite({5, "database is locked"}),
       "the custom dictionary is busy: another program is writing to it; try again"},
      {UserDataDatabaseError::sqlite({11, "database disk image is malformed"}), std::nullopt},
      {CustomDictionaryError::full(3), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.describe());
    EXPECT_EQ(c.error.unwritable_cause(), c.cause);
  }
}

}  // namespace
}  // namespace hoana::userdata::requests
