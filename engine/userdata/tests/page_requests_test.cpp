/*
 * Sends page requests to the user data handle and checks both the answer and the rows left in the
 * store files. Requests are parsed from message text or built directly, run against the stores the
 * fixture opens in a temporary directory, and checked afterwards through separate SQL connections.
 * Trouble comes back in two ways: as an error of kind Refused or Storage in place of a reply, or
 * as a field inside a successful reply. Usage counts and learned phrases go through write queues,
 * so setup steps wait for a queue before SQL reads its file.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/userdata/handle.h"
#include "engine/userdata/tests/user_data_fixture.h"
#include "protos/text_format.h"

namespace hoana::userdata::requests {
namespace {

class PageRequestsTest : public testing::UserDataFixture {
 protected:
  // Each call builds a new handle, so the requests of one test share stores_ but no handle object.
  std::expected<engine::UserDataResponse, RequestError> page(std::string_view text) {
    engine::UserDataRequest request;
    auto parsed = protos::parse_text(text, &request);
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    // After a parse failure the request is still sent with whatever was parsed, so look at this
    // message first.
    EXPECT_TRUE(parsed) << text << ": " << (parsed ? "" : parsed.error());
    return handle::UserDataHandle().handle_page(stores_, request);
  }

  void record_meal(int times) {
    for (int i = 0; i < times; ++i) stores_->record_usage("食飯", "tsia̍h-pn̄g");
    // record_usage only queues its write. Without this wait, SQL from another connection could run
    // before the rows are in the file.
    stores_->frequency->database().wait_for_queued_writes();
  }
};

// Most useful when validation is reordered: several requests break more than one rule at once, and
// only the first broken rule may be reported.
TEST_F(PageRequestsTest, RefusalsComeInTheirOrder) {
  struct Case {
    std::string_view request;
    std::string_view refusal;
  };
  // The three listing cases peel off one fault at a time. With kind 2, order 2 and limit 0 the
  // kind is reported; without the bad kind the order is; with only limit 0 left, the missing page
  // size is.
  const Case cases[] = {
      {"open { directory: '/tmp' }", "not a page request"},
      {"record_usage { display_text: 'x' }", "not a page request"},
      {"list_learning_records { kind: 2 order: 2 limit: 0 }", "unknown learning record kind"},
      {"list_learning_records { order: 2 limit: 0 }", "unknown learning record order"},
      {"list_learning_records { limit: 0 }", "learning records are listed by page"},
      {"set_learning_record_count { count: 3 }", "no learning record named"},
      {"set_learning_record_count { record { kind: 5 } }", "unknown learning record kind"},
      {"delete_learning_record { }", "no learning record named"},
      {"delete_learning_record { record { kind: -1 } }", "unknown learning record kind"},
      {"add_learning_record_to_custom_dictionary { }", "no learning record named"},
      {"add_learning_record_to_custom_dictionary { record { kind: 3 text: '食' } }",
       "unknown learning record kind"},
      {"add_learning_record_to_custom_dictionary { record { text: 'tsiah' tl: 'tsiah' } }",
       "only a learning record with Hanji is added"},
      {"reset { }", "reset selects no store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    auto reply = page(c.request);
    // ASSERT ends the test here because error() may not be read from an expected that holds a
    // value.
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().kind(), RequestError::Kind::Refused);
    EXPECT_EQ(reply.error().describe(), c.refusal);
  }
}

// Follows one frequency record through listing, a changed count, a stale change and two deletions.
TEST_F(PageRequestsTest, LearningRecordsAreListedChangedAndDeleted) {
  record_meal(3);
  auto listed = page("list_learning_records { limit: 10 }");
  ASSERT_TRUE(listed) << listed.error().describe();
  // Three usages of the same word and reading make one record with count 3, not three records.
  ASSERT_EQ(listed->learning_records().records_size(), 1);
  const engine::LearningRecord record = listed->learning_records().records(0);
  EXPECT_EQ(record.id(), 1);
  EXPECT_EQ(record.count(), 3);
  // The time is given in milliseconds but only to a whole second: 1714552200000 would pass and
  // 1714552200123 would not.
  EXPECT_EQ(record.last_used_ms() % 1000, 0);
  EXPECT_GT(record.last_used_ms(), 0);
  EXPECT_TRUE(record.can_add_to_custom_dictionary());
  EXPECT_EQ(listed->learning_records().total(), 1u);

  // A record is named by its id together with its text and reading, so that an id alone cannot
  // pick out a row that now holds something else.
  const std::string named = "record { id: 1 text: '食飯' tl: 'tsia̍h-pn̄g' }";
  auto saved = page("set_learning_record_count { " + named + " count: 5000000 }");
  ASSERT_TRUE(saved);
  // The count is capped and the reply carries the stored value: 5000000 comes back as 1000000.
  EXPECT_EQ(saved->learning_record_saved().record().count(), 1000000);
  // Id 1 exists, but with 食飯 and not 食糜, so nothing matches. That is still a successful reply: the
  // saved part is present and its record is left out.
  auto stale = page(
      "set_learning_record_count { record { id: 1 text: '食糜' tl: 'tsia̍h-pn̄g' } "
      "count: 2 }");
  ASSERT_TRUE(stale);
  EXPECT_TRUE(stale->has_learning_record_saved());
  EXPECT_FALSE(stale->learning_record_saved().has_record());

  auto removed = page("delete_learning_record { " + named + " }");
  ASSERT_TRUE(removed);
  EXPECT_TRUE(removed->learning_record_deleted().removed());
  // Deleting a record that is already gone is not an error; the reply only says that nothing was
  // removed.
  auto again = page("delete_learning_record { " + named + " }");
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->learning_record_deleted().removed());
}

TEST_F(PageRequestsTest, StoreThatIsNotOpenFailsAsStorage) {
  // SetUp has already opened the stores, so the version is changed behind them and the set is then
  // reopened. The frequency store does not open a file marked 99.
  exec("user_frequency.db", "PRAGMA user_version = 99");
  open_stores();
  auto listed = page("list_learning_records { limit: 10 }");
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error().kind(), RequestError::Kind::Storage);
  EXPECT_EQ(listed.error().describe(), "user_frequency.db could not be opened");
}

// A store that the request does not mention must keep its rows: only frequency is set here, so the
// dictionary entry stays.
TEST_F(PageRequestsTest, ResetEmptiesTheSelectedStoresOnly) {
  record_meal(2);
  ASSERT_TRUE(stores_->custom_dictionary->upsert(
      custom_dictionary::CustomDictionaryRow::create("pn̄g", "飯")));
  auto reset = page("reset { frequency: true }");
  ASSERT_TRUE(reset) << reset.error().describe();
  // Failures of single stores are listed in the reply, so a successful reply alone does not show
  // that each selected store was emptied.
  EXPECT_EQ(reset->reset().failures_size(), 0);
  EXPECT_EQ(query("user_frequency.db", "SELECT COUNT(*) FROM user_frequency"), 0);
  EXPECT_EQ(query("custom_dictionary.db", "SELECT COUNT(*) FROM custom_dictionary"), 1);
}

// One store that cannot be reset must not keep the others from being emptied, nor turn the whole
// reply into an error.
TEST_F(PageRequestsTest, ResetGoesOnPastAStoreThatIsNotOpen) {
  ASSERT_TRUE(stores_->custom_dictionary->upsert(
      custom_dictionary::CustomDictionaryRow::create("pn̄g", "飯")));
  // The dictionary entry is stored before this point and survives the reopening, so the count of 0
  // below comes from the reset.
  exec("user_frequency.db", "PRAGMA user_version = 99");
  open_stores();
  log::ScopedCapture capture;
  auto reset = page("reset { frequency: true custom_dictionary: true }");
  ASSERT_TRUE(reset) << reset.error().describe();
  ASSERT_EQ(reset->reset().failures_size(), 1);
  EXPECT_EQ(reset->reset().failures(0), "user_frequency: user_frequency.db could not be opened");
  EXPECT_EQ(query("custom_dictionary.db", "SELECT COUNT(*) FROM custom_dictionary"), 0);
  const auto failed = capture.events("user_data.reset_failed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].level, log::Level::Error);
  EXPECT_EQ(failed[0].text(),
            "user_data.reset_failed store=user_frequency error=user_frequency.db could not be opened");

  // Export is stricter than reset: with one store not open it fails as a whole and gives no
  // partial backup.
  auto exported = page("export_backup { platform: 'linux' }");
  ASSERT_FALSE(exported);
  EXPECT_EQ(exported.error().kind(), RequestError::Kind::Storage);
}

TEST_F(PageRequestsTest, BackupIsExportedAndImportedElsewhere) {
  record_meal(3);
  // No wait follows this fourth usage, so the export has to include writes that are still queued.
  // The 3 + 1 usages give the count of 4 checked at the end.
  stores_->record_usage("食飯", "tsia̍h-pn̄g");
  ASSERT_TRUE(stores_->custom_dictionary->upsert(
      custom_dictionary::CustomDictionaryRow::create("tsia̍h-pn̄g", "食飯")));
  ASSERT_TRUE(stores_->association->import_merge({{"食", "tsia̍h", "飯", "pn̄g", 1}}));
  auto exported = page("export_backup { platform: 'linux' app_version: '0.1.0' }");
  ASSERT_TRUE(exported) << exported.error().describe();
  const std::string document = exported->backup_exported().backup();
  // The text is compared exactly, so the two-space indent and the places of the first and last
  // keys are part of the format.
  EXPECT_TRUE(document.starts_with("{\n  \"appVersion\": \"0.1.0\",\n  \"customDictionary\": ["));
  EXPECT_TRUE(document.ends_with("\n  \"version\": 3\n}"));
  const auto at = document.find("\"exportedAt\": \"");
  ASSERT_NE(at, std::string::npos);
  // The searched text is 15 characters long, so the time starts at at + 15. A time such as
  // 2024-05-01T08:30:00Z has 20 characters: Z at offset 19 and the closing quote at offset 20.
  EXPECT_EQ(document.substr(at + 15, 21).back(), '"');
  EXPECT_EQ(document[at + 15 + 19], 'Z');

  lexicon::testing::TempDir other;
  auto restored =
      std::make_shared<stores::UserDataStores>(stores::UserDataStores::in_directory(other.path()));
  restored->open_blocking();
  engine::UserDataRequest request;
  request.mutable_import_backup()->set_backup(document);
  // The same document is imported twice. The dictionary entry is new only the first time, hence 1
  // and then 0, while frequency and association report one row each time.
  for (std::uint32_t custom : {1u, 0u}) {
    auto imported = handle::UserDataHandle().handle_page(restored, request);
    ASSERT_TRUE(imported) << imported.error().describe();
    EXPECT_EQ(imported->backup_imported().refusal(), engine::BACKUP_REFUSAL_NONE);
    EXPECT_EQ(imported->backup_imported().custom_dictionary(), custom);
    EXPECT_EQ(imported->backup_imported().frequency(), 1u);
    EXPECT_EQ(imported->backup_imported().association(), 1u);
  }
  // Importing twice leaves 4 and not 8, so counts are merged without being added up.
  EXPECT_EQ(testing::query(other / "user_frequency.db", "SELECT count FROM user_frequency"), 4);
}

// A document that cannot be imported is an answer for the page, not a failed request: the reply
// succeeds and its refusal field gives the reason.
TEST_F(PageRequestsTest, DocumentsThatAreNotBackupsAreRefusedInTheReply) {
  struct Case {
    std::string_view backup;
    engine::BackupRefusal refusal;
  };
  // A missing version counts as unsupported, while a repeated key, a top level that is no object,
  // a fractional count and broken UTF-8 (0xC3 must be followed by a continuation byte, and 0x28 is
  // none) are unreadable. The last case is a valid backup without rows.
  const Case cases[] = {
      {"{}", engine::BACKUP_REFUSAL_UNSUPPORTED_VERSION},
      {R"({"version": 3, "version": 3})", engine::BACKUP_REFUSAL_UNREADABLE},
      {"[]", engine::BACKUP_REFUSAL_UNREADABLE},
      {R"({"version": 3, "userFrequency": [{"word": "a", "count": 1.5}]})",
       engine::BACKUP_REFUSAL_UNREADABLE},
      {"{\"version\": 3, \"platform\": \"\xc3\x28\"}", engine::BACKUP_REFUSAL_UNREADABLE},
      {R"({"version": 3})", engine::BACKUP_REFUSAL_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backup);
    engine::UserDataRequest request;
    request.mutable_import_backup()->set_backup(std::string(c.backup));
    auto imported = handle::UserDataHandle().handle_page(stores_, request);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->backup_imported().refusal(), c.refusal);
    // The counts are 0 in the accepted case as well, so only the refusal tells it from the others.
    EXPECT_EQ(imported->backup_imported().custom_dictionary(), 0u);
    EXPECT_EQ(imported->backup_imported().frequency(), 0u);
    EXPECT_EQ(imported->backup_imported().association(), 0u);
  }
}

// Adding a learned phrase to the dictionary moves it: the phrase leaves its own store together
// with its search keys.
TEST_F(PageRequestsTest, LearnedPhraseMovesToTheCustomDictionary) {
  stores_->learned_phrases->learn_phrase("食飯", "tsia̍h-pn̄g");
  stores_->learned_phrases->database().wait_for_queued_writes();
  auto listed = page("list_learning_records { kind: 1 limit: 5 }");
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->learning_records().records_size(), 1);
  // Built as a message and not as text, so the record goes back exactly as the listing gave it, id
  // included.
  engine::UserDataRequest add;
  *add.mutable_add_learning_record_to_custom_dictionary()->mutable_record() =
      listed->learning_records().records(0);
  auto added = handle::UserDataHandle().handle_page(stores_, add);
  ASSERT_TRUE(added) << added.error().describe();
  EXPECT_EQ(added->learning_record_added_to_custom_dictionary().refusal(),
            engine::CUSTOM_DICTIONARY_REFUSAL_NONE);
  EXPECT_EQ(query("custom_dictionary.db", "SELECT COUNT(*) FROM custom_dictionary"), 1);
  EXPECT_EQ(query("learned_phrases.db", "SELECT COUNT(*) FROM learned_phrases"), 0);
  EXPECT_EQ(query("learned_phrases.db", "SELECT COUNT(*) FROM learned_search_key"), 0);

  // Written by hand while its entry is stored already: still removed, and no refusal.
  exec("learned_phrases.db",
       "INSERT INTO learned_phrases (id, roman, hanzi, learn_count, updated_at) "
       "VALUES (5, 'tsia̍h-pn̄g', '食飯', 2, '2024-05-01 08:30:00');"
       "INSERT INTO learned_search_key VALUES (5, 'tl', 'num', 'tsiah8-png7')");
  auto again = page(
      "add_learning_record_to_custom_dictionary { record { kind: 1 id: 5 text: '食飯' "
      "tl: 'tsia̍h-pn̄g' } }");
  ASSERT_TRUE(again) << again.error().describe();
  EXPECT_EQ(again->learning_record_added_to_custom_dictionary().refusal(),
            engine::CUSTOM_DICTIONARY_REFUSAL_NONE);
  // The entry was there before the second request, so the count stays at 1 while the phrase and
  // its key row still go.
  EXPECT_EQ(query("custom_dictionary.db", "SELECT COUNT(*) FROM custom_dictionary"), 1);
  EXPECT_EQ(query("learned_phrases.db", "SELECT COUNT(*) FROM learned_phrases"), 0);
  EXPECT_EQ(query("learned_phrases.db", "SELECT COUNT(*) FROM learned_search_key"), 0);
}

// Unlike a learned phrase, a frequency record is copied: it stays in its store after the
// dictionary has the entry.
TEST_F(PageRequestsTest, FrequencyRecordAddedToTheCustomDictionaryStays) {
  record_meal(1);
  auto added = page(
      "add_learning_record_to_custom_dictionary { record { id: 1 text: '食飯' tl: ' tsia̍h-pn̄g ' } "
      "}");
  ASSERT_TRUE(added) << added.error().describe();
  EXPECT_EQ(added->learning_record_added_to_custom_dictionary().refusal(),
            engine::CUSTOM_DICTIONARY_REFUSAL_NONE);
  // The reading was sent with a space on each side and is stored without them.
  EXPECT_EQ(testing::texts(dir_ / "custom_dictionary.db", "SELECT roman FROM custom_dictionary"),
            std::vector<std::string>{"tsia̍h-pn̄g"});
  EXPECT_EQ(query("user_frequency.db", "SELECT COUNT(*) FROM user_frequency"), 1);
  // One Hanji among Latin letters is enough to be added. No frequency row has id 9, so the add
  // does not depend on finding the record in its store.
  auto mixed = page(
      "add_learning_record_to_custom_dictionary { record { id: 9 text: 'A食' tl: 'a-tsia̍h' } }");
  ASSERT_TRUE(mixed) << mixed.error().describe();
  EXPECT_EQ(query("custom_dictionary.db", "SELECT COUNT(*) FROM custom_dictionary"), 2);
}

}  // namespace
}  // namespace hoana::userdata::requests
