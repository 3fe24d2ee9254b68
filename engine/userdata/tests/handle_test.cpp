/*
 * Drives a UserDataHandle with protobuf requests and checks the answer text, the log events and
 * the SQLite files left on disk. An open request comes first, and later opens must agree with its
 * paths and journal. Usage is then queued, so a check on a database comes after drain or after a
 * request that waits by itself. Refusals are compared word for word through outcome. The last case
 * goes through the service layer, which turns a refusal into an error code and a log line.
 */
#include "engine/userdata/handle.h"

#include <gtest/gtest.h>

#include "engine/lexicon/tests/test_files.h"
#include "engine/log/log.h"
#include "engine/userdata/service.h"
#include "engine/userdata/snapshot.h"
#include "engine/userdata/tests/store_fixture.h"

namespace hoana::userdata::handle {
namespace {

using lexicon::testing::TempDir;

// journal is cast unchecked to the enum. In the cases below 0 and 2 give the same journal, while 1
// gives SQLite's delete mode.
engine::UserDataRequest open_request(const std::filesystem::path& directory, int journal = 0,
                                     bool in_background = false) {
  engine::UserDataRequest request;
  request.mutable_open()->set_directory(directory.string());
  request.mutable_open()->set_journal(static_cast<engine::JournalMode>(journal));
  request.mutable_open()->set_in_background(in_background);
  return request;
}

engine::UserDataRequest usage(std::string_view text, std::string_view tl) {
  engine::UserDataRequest request;
  request.mutable_record_usage()->set_display_text(std::string(text));
  request.mutable_record_usage()->set_canonical_tl(std::string(tl));
  return request;
}

// The refusal text, or "ok".
std::string outcome(UserDataHandle& handle, const engine::UserDataRequest& request) {
  auto answered = handle.handle(request);
  return answered ? "ok" : answered.error().describe();
}

TEST(UserDataHandle, RefusesWhatItCannotServe) {
  TempDir dir;
  UserDataHandle handle;
  engine::UserDataRequest relative_association = open_request(dir.path());
  relative_association.mutable_open()->set_association_path("pairs.db");
  struct Case {
    std::string name;
    engine::UserDataRequest request;
    std::string expected;
  };
  const Case cases[] = {
      {"no method", {}, "user-data request has no method"},
      {"usage before open", usage("X", "a"), "user data is not open yet"},
      {"page before open",
       [] {
         engine::UserDataRequest r;
         r.mutable_reset()->set_frequency(true);
         return r;
       }(),
       "user data is not open yet"},
      {"empty directory", open_request(""), "user-data paths must be absolute and non-empty"},
      {"relative directory", open_request("relative/dir"),
       "user-data paths must be absolute and non-empty"},
      {"relative association", relative_association,
       "user-data paths must be absolute and non-empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outcome(handle, c.request), c.expected);
  }
  // Nothing was opened by the refused requests.
  EXPECT_EQ(handle.stores(), nullptr);
  // dir reaches the handle only in the relative association case, so this shows that the paths are
  // checked before anything is created.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(UserDataHandle, SameFilesAndJournalOnlyOnceOpen) {
  TempDir dir;
  UserDataHandle handle;
  const auto a = dir / "A";
  log::ScopedCapture capture;
  EXPECT_EQ(outcome(handle, open_request(a)), "ok");
  // Repeating the same open is accepted without opening anything again: the event count below
  // stays at four.
  EXPECT_EQ(outcome(handle, open_request(a)), "ok");
  EXPECT_EQ(outcome(handle, open_request(dir / "B")),
            "user data is already open at other paths or with another journal");
  EXPECT_EQ(outcome(handle, open_request(a, 1)),
            "user data is already open at other paths or with another journal");
  EXPECT_EQ(outcome(handle, open_request(a, 2)), "ok");
  auto other_pairs = open_request(a);
  other_pairs.mutable_open()->set_association_path((dir / "pairs.db").string());
  EXPECT_EQ(outcome(handle, other_pairs),
            "user data is already open at other paths or with another journal");
  // Three opens were accepted, but only the first reached storage: four events, matching the four
  // stores in the summary line.
  EXPECT_EQ(capture.events("storage.open").size(), 4u);
  const auto opened = capture.events("user_data.open");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].text(),
            "user_data.open frequency=true association=true custom_dictionary=true "
            "learned_phrases=true");
  EXPECT_FALSE(std::filesystem::exists(dir / "B"));

  EXPECT_EQ(outcome(handle, usage("", "a")), "usage without a display text");
  // Both usages share a word and a reading, so they land in one row with count 2, not in two rows
  // with count 1.
  ASSERT_EQ(outcome(handle, usage("食飯", "tsia̍h-pn̄g")), "ok");
  ASSERT_EQ(outcome(handle, usage("食飯", "tsia̍h-pn̄g")), "ok");
  // "ok" only means accepted; the query below reads the database itself and would miss a write
  // still in the queue.
  EXPECT_TRUE(handle.drain(std::chrono::seconds(10)));
  EXPECT_EQ(testing::query(a / "user_frequency.db", "SELECT count FROM user_frequency"), 2);
  EXPECT_EQ(testing::query(a / "user_frequency.db", "PRAGMA application_id"), 1213153614);
  // Not marked by its open, but by the takeover upgrades that finish it.
  EXPECT_EQ(testing::query(a / "custom_dictionary.db", "PRAGMA application_id"), 1213153614);
  // A settings-side method waits for the open and is handed on with the store set.
  engine::UserDataRequest reset;
  reset.mutable_reset()->set_frequency(true);
  auto answered = handle.handle(reset);
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->result_case(), engine::UserDataResponse::kReset);
  // Read without a drain: the rows must be gone by the time the reset answers.
  EXPECT_EQ(testing::query(a / "user_frequency.db", "SELECT COUNT(*) FROM user_frequency"), 0);
}

TEST(UserDataHandle, DeleteJournalAndOwnAssociationPath) {
  TempDir dir;
  UserDataHandle handle;
  auto request = open_request(dir / "A", 1);
  // Nothing here creates "elsewhere", so the open has to make the missing parent directory.
  request.mutable_open()->set_association_path((dir / "elsewhere/pairs.db").string());
  ASSERT_EQ(outcome(handle, request), "ok");
  ASSERT_EQ(outcome(handle, usage("X", "")), "ok");
  EXPECT_TRUE(handle.drain(std::chrono::seconds(10)));
  EXPECT_TRUE(std::filesystem::exists(dir / "elsewhere/pairs.db"));
  EXPECT_FALSE(std::filesystem::exists(dir / "A/user_association.db"));
  // WAL mode persists in the database file, so a new connection would answer "wal" had the
  // requested journal been ignored.
  auto modes = testing::texts(dir / "A/user_frequency.db", "PRAGMA journal_mode");
  EXPECT_EQ(modes, std::vector<std::string>{"delete"});
}

TEST(UserDataHandle, BackgroundOpenAnswersAtOnceAndWritesFollowTheOpen) {
  TempDir dir;
  UserDataHandle handle;
  ASSERT_EQ(outcome(handle, open_request(dir.path(), 0, true)), "ok");
  // The store set is there as soon as the open is answered, even if its files are still being
  // opened.
  ASSERT_NE(handle.stores(), nullptr);
  ASSERT_EQ(outcome(handle, usage("X", "a")), "ok");
  EXPECT_TRUE(handle.drain(std::chrono::seconds(10)));
  // The usage was sent without waiting for the open, so a count of 1 shows that it was held and
  // not dropped.
  EXPECT_EQ(testing::query(dir / "user_frequency.db", "SELECT count FROM user_frequency"), 1);
  // A page request waits for the open's last step, whose record would otherwise land in a
  // later test's capture.
  engine::UserDataRequest page;
  page.mutable_list_custom_entries();
  EXPECT_TRUE(handle.handle(page));
}

TEST(UserDataHandle, BadFilesLeaveTheirStoreClosedAndTheRestWorking) {
  TempDir dir;
  {
    // Three kinds of bad file: a real database with the wrong columns, plain text, and a directory
    // where a file belongs. The scope closes this connection before the bytes are taken and the
    // stores open.
    sqlite::Connection connection = testing::connect(dir / "user_frequency.db");
    testing::exec(connection, "CREATE TABLE user_frequency (x); PRAGMA user_version = 3;");
  }
  testing::write_file(dir / "user_association.db", "word pairs, one per line\n");
  std::filesystem::create_directory(dir / "custom_dictionary.db");
  const std::string frequency_before = testing::file_bytes(dir / "user_frequency.db");
  UserDataHandle handle;
  log::ScopedCapture capture;
  ASSERT_EQ(outcome(handle, open_request(dir.path())), "ok");
  // Still "ok": a store that failed to open does not turn recording into a refusal.
  ASSERT_EQ(outcome(handle, usage("X", "a")), "ok");
  EXPECT_TRUE(handle.drain(std::chrono::seconds(10)));
  EXPECT_EQ(capture.events("storage.open_failed").size(), 3u);
  EXPECT_TRUE(handle.stores()->learned_phrases->is_ready());
  EXPECT_TRUE(testing::file_bytes(dir / "user_frequency.db") == frequency_before);
  EXPECT_EQ(testing::file_bytes(dir / "user_association.db"), "word pairs, one per line\n");
  // A file that failed to open must not leave a snapshot either.
  for (const char* name : {"user_frequency.db", "user_association.db", "custom_dictionary.db"}) {
    EXPECT_FALSE(std::filesystem::exists(database::snapshot_path(dir / name))) << name;
  }
  EXPECT_EQ(capture.events("user_data.open")[0].text(),
            "user_data.open frequency=false association=false custom_dictionary=false "
            "learned_phrases=true");
}

TEST(UserDataService, AnswersRefusalsWithErrorCodes) {
  log::ScopedCapture capture;
  // 7 is the request id; it comes back in the log line, not in the error.
  auto answered = service::answer(engine::UserDataRequest{}, 7);
  ASSERT_FALSE(answered);
  EXPECT_EQ(answered.error(), service::Failure{engine::ERROR_CODE_FAIL_INVARIANT});
  const auto refused = capture.events("user-data request refused");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].level, log::Level::Warn);
  EXPECT_EQ(refused[0].text(),
            "user-data request refused id=7 error=user-data request has no method");
}

}  // namespace
}  // namespace hoana::userdata::handle
