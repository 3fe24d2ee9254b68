/*
 * Tests the jobs behind the settings pages for the custom dictionary and the learning records.
 * Pure helpers are checked against tables of values. The dictionary tests save, fetch, delete and
 * import against a store in a temporary directory, which data_dir() opens on first use and which
 * the tests then share. Where a particular reply is needed, a FakeEntry answers the request
 * instead, and the test checks which PageMessage the job makes of it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "desktop/core/engine/tests/fake_entry.h"
#include "desktop/core/settings/custom_dictionary.h"
#include "desktop/core/settings/learning_records.h"

namespace hoana::desktop_core::settings {
namespace {

namespace proto = hoana::engine;
using engine::testing::FakeEntry;
using presentation::PageMessage;
using strings::generated::StringKey;

// mkdtemp overwrites the six X characters in place, so it needs the string's own writable buffer,
// and the finished path is read back from the same string. EXPECT is used because ASSERT cannot be
// used in a function that returns a value.
std::filesystem::path fresh_dir(const char* name) {
  std::string tmpl = (std::filesystem::temp_directory_path() / name).string() + ".XXXXXX";
  EXPECT_NE(::mkdtemp(tmpl.data()), nullptr);
  return tmpl;
}

// The static initializer runs once per process, so user data is opened by whichever test calls
// this first and later calls only return the path. The path object is left allocated, so no
// destructor runs for it at exit. A test that uses the real store has to call this before its
// first job.
const std::filesystem::path& data_dir() {
  static const std::filesystem::path* dir = [] {
    auto* path = new std::filesystem::path(fresh_dir("sowlan-jobs"));
    EXPECT_TRUE(engine::user_data::open(*path, DesktopPlatform::Linux));
    return path;
  }();
  return *dir;
}

// Expects rounding to the nearest whole number, then a clamp to 1..1000000. 2.5 gives 3, which
// rules out rounding halves to even; 0.4 rounds to 0 and is raised to 1; 2e6 is cut to 1000000.
// Infinities and NaN have no count, so they give nullopt and are not clamped.
TEST(SettingsJobs, WholeCount) {
  struct Case {
    double value;
    std::optional<std::int64_t> expected;
  };
  const Case cases[] = {
      {0.4, 1},
      {2.5, 3},
      {-2.5, 1},
      {2.4999, 2},
      {1e6, 1000000},
      {2e6, 1000000},
      {999999.5, 1000000},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {-std::numeric_limits<double>::infinity(), std::nullopt},
      {std::nan(""), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(learning_records::whole_count(c.value), c.expected);
  }
}

// The time is in milliseconds and the offset in seconds. 86399999 ms is the last millisecond of
// day 0, so an offset of 1 moves it to 1970-01-02. A time of zero or less gives an empty label
// whatever the offset: -5 stays empty even with a whole day added.
TEST(SettingsJobs, LastUsedLabel) {
  struct Case {
    std::int64_t ms;
    std::int64_t offset;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, ""},
      {-5, 86400, ""},
      {86399999, 0, "1970-01-01"},
      {86399999, 1, "1970-01-02"},
      {1, -1, "1969-12-31"},  // floor division before the epoch
      {1709596800000, 0, "2024-03-05"},
      {1709596800000, -3600, "2024-03-04"},
      {253402300799000, 0, "9999-12-31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(learning_records::last_used_label(c.ms, c.offset), c.expected);
  }
}

TEST(SettingsJobs, ExportFileName) {
  EXPECT_EQ(custom_dictionary::export_file_name("2024-03-05"),
            "hoana_custom_dictionary_2024-03-05.csv");
}

TEST(SettingsJobs, CustomDictionaryJobsOnTheService) {
  data_dir();
  // The ideographic space U+3000, the tab and the plain spaces around both texts must be gone once
  // stored; the fetch below searches for and compares the trimmed forms.
  EXPECT_EQ(custom_dictionary::save_entry_job("", " \u3000kuè-tsí\t", " 粿子 "), JobOutcome{});
  const auto page = custom_dictionary::fetch(PageQuery{"粿子", 0});
  ASSERT_TRUE(page) << page.error();
  // Stops here unless there is exactly one match, because front() on an empty page is undefined.
  ASSERT_EQ(page->entries.size(), 1u);
  EXPECT_EQ(page->entries.front().roman(), "kuè-tsí");
  EXPECT_EQ(page->entries.front().hanji(), "粿子");
  EXPECT_EQ(custom_dictionary::delete_entry_job(page->entries.front().id()), JobOutcome{});

  // A romanization of spaces only is empty after trimming, so the save is refused. The wording of
  // the detail is left open; the test asks only that there is some.
  const auto refused = custom_dictionary::save_entry_job("", "  ", "空");
  ASSERT_TRUE(refused.message);
  const auto* failure = std::get_if<PageMessage::Failure>(&refused.message->kind());
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->title, StringKey::i18n_desktop_customDictWriteFailed);
  EXPECT_FALSE(failure->detail.empty());
  EXPECT_TRUE(refused.reload);
  // The one saved entry is already deleted and the refused one was not stored, so clearing must
  // also succeed when this test has left nothing behind.
  EXPECT_EQ(custom_dictionary::delete_all_job(), JobOutcome{});
}

TEST(SettingsJobs, ImportJobMessages) {
  data_dir();
  const auto dir = fresh_dir("sowlan-csv");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the import reads it.
  std::ofstream(dir / "words.csv") << "bí-hun,米粉\n";
  // 0xED is í in Latin-1, but in UTF-8 it must be followed by continuation bytes, and 0xFF occurs
  // nowhere in UTF-8. The import has to report the encoding and not store a garbled row.
  std::ofstream(dir / "latin1.csv", std::ios::binary) << "b\xed-hun,\xff\n";
  // Opening a FIFO for reading blocks until a writer appears, and none does here. The job must
  // therefore look at the file type first, or this test would hang.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(custom_dictionary::import_job(dir / "words.csv"),
            (JobOutcome{PageMessage::ImportResult{1, 0}}));
  EXPECT_EQ(custom_dictionary::import_job(dir / "latin1.csv"), JobOutcome{PageMessage::NotUtf8{}});
  EXPECT_EQ(custom_dictionary::import_job(dir / "fifo"),
            (JobOutcome{PageMessage::Failure{StringKey::i18n_common_importFailed,
                                             "could not read the file: not a regular file"}}));
  // A refusal after stored rows names them; one before any row is a plain failure.
  for (const std::uint32_t stored : {500u, 0u}) {
    SCOPED_TRACE(stored);
    FakeEntry entry([&](const proto::Request& request) {
      proto::Response response;
      auto* imported = response.mutable_user_data()->mutable_custom_csv_imported();
      imported->set_refusal(proto::CUSTOM_DICTIONARY_REFUSAL_STORAGE);
      imported->set_imported(stored);
      imported->set_detail("No space left on device");
      return FakeEntry::answer_with(request, response);
    });
    // Both arms are wrapped in PageMessage because the conditional operator needs a common type
    // and the two kinds are different structs.
    const PageMessage expected =
        stored > 0 ? PageMessage(PageMessage::ImportCutShort{stored, "No space left on device"})
                   : PageMessage(PageMessage::Failure{StringKey::i18n_common_importFailed,
                                                      "No space left on device"});
    EXPECT_EQ(custom_dictionary::import_job(dir / "words.csv"), JobOutcome{expected});
  }
  std::filesystem::remove_all(dir);
}

TEST(SettingsJobs, LearningRecordJobMessages) {
  proto::LearningRecord record;
  record.set_text("食飯");
  struct Case {
    const char* name;
    // Calling a mutable_ accessor marks that submessage as present even if nothing is set in it,
    // so a lambda with a bare call still sends an answer of that kind with default fields.
    std::function<void(proto::UserDataResponse&)> answer;
    std::function<JobOutcome()> job;
    std::optional<PageMessage> message;
  };
  // A default reply means different things per job: a deletion without removed set, or a save
  // without a record, says the record is gone, while an add without a refusal is a success. The
  // last case answers a delete with a reset, which must become a failure naming the request that
  // went unanswered.
  const Case cases[] = {
      {"deleted", [](auto& r) { r.mutable_learning_record_deleted()->set_removed(true); },
       [&] { return learning_records::delete_job(record); }, std::nullopt},
      {"already gone", [](auto& r) { r.mutable_learning_record_deleted(); },
       [&] { return learning_records::delete_job(record); },
       PageMessage::Information{StringKey::i18n_dictionary_learningRecordGone}},
      {"count set", [&](auto& r) { *r.mutable_learning_record_saved()->mutable_record() = record; },
       [&] { return learning_records::set_count_job(record, 3); }, std::nullopt},
      {"count of a record no longer there", [](auto& r) { r.mutable_learning_record_saved(); },
       [&] { return learning_records::set_count_job(record, 3); },
       PageMessage::Information{StringKey::i18n_dictionary_learningRecordGone}},
      {"added", [](auto& r) { r.mutable_learning_record_added_to_custom_dictionary(); },
       [&] { return learning_records::add_to_custom_dictionary_job(record); },
       PageMessage::Information{StringKey::i18n_dictionary_learningRecordsAddedToCustomDictionary}},
      {"add refused",
       [](auto& r) {
         r.mutable_learning_record_added_to_custom_dictionary()->set_refusal(
             proto::CUSTOM_DICTIONARY_REFUSAL_FULL);
         r.mutable_learning_record_added_to_custom_dictionary()->set_detail("full");
       },
       [&] { return learning_records::add_to_custom_dictionary_job(record); },
       PageMessage::Failure{StringKey::i18n_dictionary_learningRecordsWriteFailed, "full"}},
      {"cleared", [](auto& r) { r.mutable_reset(); },
       [] { return learning_records::clear_all_job(); }, std::nullopt},
      {"clear failed", [](auto& r) { r.mutable_reset()->add_failures("frequency: busy"); },
       [] { return learning_records::clear_all_job(); },
       PageMessage::Failure{StringKey::i18n_dictionary_clearLearningRecordsFailed,
                            "frequency: busy"}},
      {"another kind of answer", [](auto& r) { r.mutable_reset(); },
       [&] { return learning_records::delete_job(record); },
       PageMessage::Failure{StringKey::i18n_dictionary_learningRecordsWriteFailed,
                            "the engine did not answer learningRecordDelete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEntry entry([&](const proto::Request& request) {
      proto::Response response;
      c.answer(*response.mutable_user_data());
      return FakeEntry::answer_with(request, response);
    });
    // The job runs only now, while the fake for this case is in place. The second member is true
    // in each case, so a failed or pointless job is expected to refresh the page as well.
    EXPECT_EQ(c.job(), (JobOutcome{c.message, true}));
  }
  // With no usable answer, a fetch must return an error naming its request, not an empty page that
  // would look like a list without entries.
  FakeEntry silent([](const proto::Request&) { return std::string(); });
  EXPECT_EQ(learning_records::fetch(PageQuery{"x", 2}, proto::LEARNING_RECORD_KIND_LEARNED_PHRASE,
                                    proto::LEARNING_RECORD_ORDER_MOST_USED)
                .error(),
            "the engine did not answer learningRecordsList");
  EXPECT_EQ(custom_dictionary::fetch(PageQuery{}).error(),
            "the engine did not answer customDictionaryList");
}

}  // namespace
}  // namespace hoana::desktop_core::settings
