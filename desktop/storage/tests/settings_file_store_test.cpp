/*
 * Runs the settings store against real files in temporary directories and checks both what it
 * returns and what it leaves on disk. An edit holds a lock file while it loads the document and
 * runs the callback, and a save writes a numbered temporary file that is then renamed over the
 * settings. Failures come back as error values that carry a kind, a path and a text. The number in
 * the temporary name comes from a counter shared by the stores of one process, so tests that need
 * the next name ask for it first.
 */
#include "desktop/storage/settings_file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "desktop/core/settings/setting_keys.h"
#include "desktop/storage/tests/settings_files.h"
#include "engine/log/log.h"

namespace hoana::desktop_storage::settings_file {
namespace {

using desktop_core::settings::document::kAutoSpaceEnabled;
using desktop_core::settings::document::kCandidateDisplayMode;
using nlohmann::json;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
using Kind = SettingsFileError::Kind;
namespace fs = std::filesystem;

// The exact bytes a save writes, with two-space indentation and no final newline. Tests compare
// files with it byte for byte, so a change of the output format has to be made here too.
constexpr std::string_view kSaved = "{\n  \"revision\": 3,\n  \"values\": {\n    \"a\": 1\n  }\n}";

TEST(SettingsFileStore, NamesItsFilesBesideTheSettings) {
  const SettingsFileStore store("/cfg/sowlan");
  EXPECT_EQ(store.path(), "/cfg/sowlan/settings.json");
  EXPECT_EQ(store.lock_path(), "/cfg/sowlan/settings.json.lock");
  // The process id keeps two processes from sharing a temporary name, and the number after it
  // separates the saves within one process.
  EXPECT_EQ(store.temporary_path(0),
            "/cfg/sowlan/settings.json." + std::to_string(::getpid()) + ".0.tmp");
  EXPECT_EQ(store.temporary_path(12),
            "/cfg/sowlan/settings.json." + std::to_string(::getpid()) + ".12.tmp");
  // No directory is the current one, which the lock and the save can always name as a parent.
  EXPECT_EQ(SettingsFileStore("").path(), "./settings.json");
}

TEST(SettingsFileStore, LoadsWhatItSaves) {
  TempDir dir;
  const SettingsFileStore store(dir / "nested" / "sowlan");
  // A missing file is not an error: it loads as the default document, and looking for it must not
  // create the directories above it.
  auto missing = store.load();
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(*missing, SettingsDocument());
  EXPECT_FALSE(fs::exists(store.path().parent_path()));

  // Each change raises the revision by one: setting a gives 1, setting b gives 2 and removing b
  // gives 3. What remains is revision 3 with only a, which is kSaved.
  SettingsDocument d;
  d.set_raw("a", json(1));
  d.set_raw("b", json(2));
  d.remove("b");
  ASSERT_TRUE(store.save(d).has_value());
  EXPECT_EQ(read_file(store.path()), kSaved);
  EXPECT_EQ(store.load().value(), d);
  // Nothing but the file is left behind.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(store.path().parent_path()), fs::directory_iterator()),
      1);

  // The three leading bytes are the UTF-8 byte order mark, which some editors put at the start of
  // a file. Loading skips it.
  write_file(store.path(), "\xEF\xBB\xBF" + std::string(kSaved));
  EXPECT_EQ(store.load().value(), d);
}

TEST(SettingsFileStore, UnreadableFilesAreErrorsNamingTheFile) {
  TempDir dir;
  const SettingsFileStore store(dir.path());
  const std::string shown = store.path().string();
  struct Case {
    const char* label;
    std::string bytes;
    Kind kind;
    std::string text;
  };
  // The kind tells where loading stopped. Bytes that are not UTF-8 count as a failed read, here
  // because \xC3 opens a two-byte character and \x28 cannot continue it. Text that decodes but
  // does not form a document is a parse failure.
  const Case cases[] = {
      {"not UTF-8", "{\"values\": {\"a\": \"\xC3\x28\"}}", Kind::Read,
       "could not read " + shown + ": stream did not contain valid UTF-8"},
      {"cut short", "[1", Kind::Parse,
       shown + " is not a settings document: parse error at line 1"},
      {"trailing comma", "{\n  \"values\": {\"a\": 1,}\n}", Kind::Parse,
       shown + " is not a settings document: parse error at line 2, column"},
      {"repeated revision", "{\"revision\": 1, \"revision\": 2}", Kind::Parse,
       shown + " is not a settings document: duplicate field `revision` at line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    write_file(store.path(), c.bytes);
    const auto loaded = store.load();
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().kind(), c.kind);
    EXPECT_EQ(loaded.error().path(), store.path());
    // Only the start of the message is compared, so the expected text may end before the details
    // that the parser adds. The whole message is printed on a mismatch.
    EXPECT_EQ(loaded.error().describe().substr(0, c.text.size()), c.text)
        << loaded.error().describe();
  }
}

TEST(SettingsFileStore, DirectoryOrFifoInPlaceOfTheFileFailsAtOnce) {
  TempDir dir;
  const SettingsFileStore store(dir.path());
  fs::create_directory(store.path());
  auto loaded = store.load();
  ASSERT_FALSE(loaded.has_value());
  EXPECT_EQ(loaded.error().kind(), Kind::Read);
  EXPECT_EQ(loaded.error().describe(),
            "could not read " + store.path().string() + ": " +
                std::make_error_code(std::errc::is_a_directory).message());

  fs::remove(store.path());
  ASSERT_EQ(::mkfifo(store.path().c_str(), 0600), 0);
  loaded = store.load();  // would block for ever if it waited for a writer
  ASSERT_FALSE(loaded.has_value());
  EXPECT_EQ(loaded.error().kind(), Kind::Read);
  EXPECT_EQ(loaded.error().describe(),
            "could not read " + store.path().string() + ": not a regular file");
}

TEST(SettingsFileStore, EditThatChangesNothingWritesNothing) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  write_file(store.path(), kSaved);
  // The modification time would show a rewrite that put back the same bytes, which comparing the
  // contents alone would miss.
  const auto before = testing::modified(store.path());
  bool lock_held = false;
  ASSERT_TRUE(store
                  .update([&](SettingsDocument& d) {
                    // The lock can only be seen from inside the callback, since it is gone again
                    // once update returns.
                    lock_held = fs::exists(store.lock_path());
                    EXPECT_EQ(d.revision(), 3u);
                  })
                  .has_value());
  EXPECT_TRUE(lock_held);
  EXPECT_FALSE(fs::exists(store.lock_path()));
  EXPECT_EQ(testing::modified(store.path()), before);
  EXPECT_EQ(read_file(store.path()), kSaved);

  // An edit of a missing file creates it.
  TempDir empty;
  // The sowlan directory does not exist yet, so the edit has to create it as well as the file. The
  // edit starts from the defaults, and its one change gives revision 1.
  SettingsFileStore fresh(empty / "sowlan");
  ASSERT_TRUE(
      fresh.update([](SettingsDocument& d) { d.set_bool(kAutoSpaceEnabled, true); }).has_value());
  EXPECT_EQ(fresh.load()->revision(), 1u);
}

TEST(SettingsFileStore, BrokenFileIsNeverReplacedByAnEdit) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  // The first three texts fail to parse, and the last is not UTF-8, as the byte \xff occurs in no
  // valid text. Both kinds of failure must stop the edit before the callback runs, or a document
  // built from defaults would overwrite what the user could still repair.
  for (const std::string& broken :
       {std::string("{\"revision\": 1,}"), std::string("{\"revision\": 1, \"revision\": 1}"),
        std::string("[1"), std::string("{\"values\": {\"a\": \"\xff\"}}")}) {
    SCOPED_TRACE(broken);
    write_file(store.path(), broken);
    bool called = false;
    auto result = store.update_document([&](SettingsDocument& d) {
      called = true;
      d.set_bool(kAutoSpaceEnabled, true);
    });
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error()->describe().find(store.path().string()), std::string::npos);
    EXPECT_FALSE(called);
    EXPECT_EQ(read_file(store.path()), broken);
    EXPECT_FALSE(fs::exists(store.lock_path()));
  }
}

TEST(SettingsFileStore, SettingAsideKeepsABrokenFileBesideAFreshDocument) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  const auto edit = [](SettingsDocument& d) { d.set_bool(kAutoSpaceEnabled, true); };
  // A readable file is edited in place and nothing is kept.
  write_file(store.path(), kSaved);
  // On success the result holds the path the broken file was moved to, or nullopt when nothing had
  // to be moved. The edit here turns revision 3 into 4.
  auto done = store.update_setting_aside(edit);
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(*done, std::nullopt);
  EXPECT_EQ(store.load()->revision(), 4u);

  // Each broken one is kept under its own name, the earlier ones untouched.
  const std::string cut = "{\"revision\": 4, \"values\": {\"autoSp";
  const fs::path first = dir / "settings.json.broken";
  const fs::path second = dir / "settings.json.broken-2";
  // Each round puts the cut text back in place of the settings. The first finds the plain .broken
  // name free, and the second has to go on to .broken-2 because the first copy is still there.
  for (const fs::path& expected : {first, second}) {
    SCOPED_TRACE(expected);
    write_file(store.path(), cut);
    done = store.update_setting_aside([](SettingsDocument&) {});
    ASSERT_TRUE(done.has_value()) << done.error().describe();
    EXPECT_EQ(*done, expected);
    EXPECT_EQ(read_file(expected), cut);
    ASSERT_TRUE(store.load().has_value()) << "an edit that changes nothing still writes";
  }
  EXPECT_EQ(read_file(first), cut);

  // A directory in the file's place is moved with what it holds.
  fs::remove(store.path());
  // A directory fails with a read error rather than a parse error and is still set aside. Two
  // broken copies exist by now, so it gets the suffix -3.
  fs::create_directory(store.path());
  write_file(store.path() / "inside", "kept");
  done = store.update_setting_aside(edit);
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(read_file(dir / "settings.json.broken-3" / "inside"), "kept");
  EXPECT_EQ(*store.load()->raw("autoSpaceEnabled"), true);
  EXPECT_FALSE(fs::exists(store.lock_path()));
}

TEST(SettingsFileStore, SettingAsideLeavesAFileTheSystemCouldNotReadAlone) {
  // Permission bits do not stop root, so the load below would succeed and there would be no
  // failure to test.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  SettingsFileStore store(dir.path());
  write_file(store.path(), kSaved);
  fs::permissions(store.path(), fs::perms::none);
  // Lack of permission says nothing about the contents, and this file is in fact a sound document.
  // It must stay where it is, with no fresh one put in its place.
  const auto done = store.update_setting_aside([](SettingsDocument&) {});
  // The permissions come back before the first assertion, as read_file below needs them.
  fs::permissions(store.path(), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_FALSE(done.has_value());
  EXPECT_EQ(done.error().kind(), Kind::Read);
  EXPECT_EQ(read_file(store.path()), kSaved);
  EXPECT_FALSE(fs::exists(dir / "settings.json.broken"));
}

TEST(SettingsFileStore, AtTheLargestRevisionAChangeIsRefusedAndTheFileKept) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  // The revision is the largest 64-bit unsigned value, so one more change would wrap it to 0 and
  // make the newest document look like the oldest.
  const std::string last =
      "{\n  \"revision\": 18446744073709551615,\n  \"values\": {\n    \"autoSpaceEnabled\": "
      "false\n  }\n}";
  write_file(store.path(), last);
  const auto before = testing::modified(store.path());
  struct Case {
    const char* label;
    std::function<void(SettingsDocument&)> edit;
    bool refused;
  };
  // Only an edit that changes the document needs a new revision. Setting false where false is
  // already stored counts as no change, so it succeeds even here.
  const Case cases[] = {
      {"a new value", [](SettingsDocument& d) { d.set_bool(kAutoSpaceEnabled, true); }, true},
      {"a removal", [](SettingsDocument& d) { d.remove(kAutoSpaceEnabled.name); }, true},
      {"the value it holds", [](SettingsDocument& d) { d.set_bool(kAutoSpaceEnabled, false); },
       false},
      {"nothing", [](SettingsDocument&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto result = store.update(c.edit);
    EXPECT_EQ(result.has_value(), !c.refused);
    if (c.refused && !result) {
      EXPECT_EQ(result.error().kind(), Kind::Write);
      EXPECT_EQ(result.error().describe(),
                "could not write " + store.path().string() +
                    ": the revision is at its largest value, 18446744073709551615, and cannot "
                    "count this change");
    }
    EXPECT_EQ(read_file(store.path()), last);
    EXPECT_EQ(testing::modified(store.path()), before);
    EXPECT_FALSE(fs::exists(store.lock_path()));
  }
}

// Unknown entries under values survive an edit with their types intact, while an unknown field
// beside values, such as schema, is dropped by the save.
TEST(SettingsFileStore, FileOfANewerVersionKeepsWhatItDoesNotKnow) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  write_file(store.path(),
             "{\"revision\": 9, \"schema\": 2, \"values\": {"
             "\"futureList\": [1, \"two\", null, {\"x\": [true]}], \"futureNumber\": -2.5,"
             "\"futureNull\": null, \"candidateDisplayMode\": \"stacked\"}}");
  ASSERT_TRUE(store
                  .update([](SettingsDocument& d) {
                    // The unknown choice "stacked" reads as SideBySide, but reading does not store
                    // that fallback: the raw string is still "stacked" after the save.
                    EXPECT_EQ(d.choice(kCandidateDisplayMode),
                              desktop_core::settings::choices::CandidateDisplayChoice::SideBySide);
                    d.set_bool(kAutoSpaceEnabled, true);
                  })
                  .has_value());
  const SettingsDocument d = store.load().value();
  EXPECT_EQ(d.revision(), 10u);
  EXPECT_EQ(d.values().at("futureList"), json::parse("[1, \"two\", null, {\"x\": [true]}]"));
  EXPECT_EQ(d.values().at("futureNumber"), json(-2.5));
  EXPECT_TRUE(d.values().at("futureNull").is_null());
  EXPECT_EQ(d.raw_string("candidateDisplayMode"), "stacked");
  EXPECT_EQ(read_file(store.path()).find("schema"), std::string::npos);
}

TEST(SettingsFileStore, FailedRenameKeepsTheOldFileAndRemovesTheCopy) {
  TempDir dir;
  int pauses = 0;
  StoreClock clock;
  // Stands in for the real wait, so the test takes no time. The four pauses of 20 ms would add up
  // to 80 ms.
  clock.sleep = [&](std::chrono::milliseconds pause) {
    EXPECT_EQ(pause.count(), 20);
    ++pauses;
  };
  SettingsFileStore store(dir.path(), clock);
  // A directory that is not empty cannot be renamed over.
  fs::create_directories(store.path() / "keep");
  log::ScopedCapture capture;
  const auto saved = store.save(SettingsDocument());
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error().kind(), Kind::Write);
  EXPECT_EQ(saved.error().path(), store.path());
  EXPECT_EQ(saved.error().describe().rfind("could not write " + store.path().string() + ": ", 0),
            0u);
  EXPECT_EQ(pauses, 4);
  const auto retries = capture.events("settings.replace_retry");
  // This has to be an ASSERT, because the lines below index the list up to retries[3].
  ASSERT_EQ(retries.size(), 4u);
  EXPECT_EQ(retries[0].level, log::Level::Warn);
  EXPECT_EQ(retries[0].target, "hoana_desktop_storage::settings_file");
  EXPECT_EQ(*retries[3].field("attempt"), "4");
  EXPECT_TRUE(fs::exists(store.path() / "keep"));
  // The one entry left is the directory in the place of the settings, so the temporary copy has
  // been removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SettingsFileStore, FailedWriteRemovesThePartialCopy) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  write_file(store.path(), kSaved);
  // The next temporary name leads to a device that is always full.
  const fs::path temporary = store.temporary_path(SettingsFileStore::next_save_sequence());
  fs::create_symlink("/dev/full", temporary);
  const auto saved = store.save(SettingsDocument());
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error().kind(), Kind::Write);
  EXPECT_EQ(saved.error().describe(),
            "could not write " + store.path().string() + ": " +
                std::make_error_code(std::errc::no_space_on_device).message());
  // symlink_status looks at the link itself rather than at the device it leads to.
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(temporary)));
  EXPECT_EQ(read_file(store.path()), kSaved);
}

// A failed save uses up its number too. The first two saves meet the directories at first and
// first + 1, the third succeeds with first + 2, and the counter then stands at first + 3.
TEST(SettingsFileStore, SavesTakeConsecutiveSequenceNumbers) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  // A directory in a temporary file's place makes exactly the save that picks that name fail.
  const std::uint64_t first = SettingsFileStore::next_save_sequence();
  fs::create_directory(store.temporary_path(first));
  fs::create_directory(store.temporary_path(first + 1));
  EXPECT_FALSE(store.save(SettingsDocument()).has_value());
  EXPECT_FALSE(store.save(SettingsDocument()).has_value());
  EXPECT_TRUE(store.save(SettingsDocument()).has_value());
  EXPECT_TRUE(fs::is_directory(store.temporary_path(first)));
  EXPECT_EQ(SettingsFileStore::next_save_sequence(), first + 3);
}

// Other tests in this process may already have moved the counter, so the check runs in a child.
// Its exit code is 0 only if the directories named 0 and 1 blocked the first and second save.
TEST(SettingsFileStore, SequenceStartsAtZeroInAFreshProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style runs this test again in a new process, where no save happened yet.
  EXPECT_EXIT(
      {
        TempDir dir;
        SettingsFileStore store(dir.path());
        fs::create_directory(store.temporary_path(0));
        const bool first_refused = !store.save(SettingsDocument()).has_value();
        fs::create_directory(store.temporary_path(1));
        const bool second_refused = !store.save(SettingsDocument()).has_value();
        std::exit(first_refused && second_refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SettingsFileStore, UnwritableConfigurationDirectoryLosesNothing) {
  TempDir dir;
  // A regular file where a directory is needed makes creating anything below it fail, even for
  // root, which permission bits would not do.
  write_file(dir / "config", "not a directory");
  SettingsFileStore store(dir / "config" / "sowlan");
  auto result =
      store.update_document([](SettingsDocument& d) { d.set_bool(kAutoSpaceEnabled, true); });
  ASSERT_FALSE(result.has_value());
  // The edit fails when it takes its lock, so its message names the lock file. The plain save
  // further down reports the settings path instead.
  EXPECT_EQ(
      result.error()->describe().rfind("could not write " + store.lock_path().string() + ": ", 0),
      0u);
  EXPECT_EQ(read_file(dir / "config"), "not a directory");
  const auto saved = store.save(SettingsDocument());
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error().path(), store.path());
}

}  // namespace
}  // namespace hoana::desktop_storage::settings_file
