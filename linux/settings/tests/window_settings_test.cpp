/*
 * Exercises loading, saving, resetting and polling of the settings against real files in a
 * temporary home. Opening reads the file into the window's current document, and a save applies an
 * edit to the file's present content, then brings the window's copy in line. Failures are not
 * thrown but left as text in problem, which a later success clears. The tests compare the window's
 * copy with the file, because the two must agree after a successful save.
 */
#include "linux/settings/window_settings.h"

#include <gtest/gtest.h>

#include <chrono>

#include "desktop/storage/settings_file_store.h"
#include "linux/settings/settings_transaction.h"
#include "linux/settings/tests/settings_home.h"

namespace hoana::linux_settings::window {
namespace {

using testing::read_file;
using testing::SettingsHome;

// The edit owns its key and value, so it can outlive the arguments. It passes them on without
// moving from them, so running it again gives the same result.
SettingsEdit set(std::string key, nlohmann::json value) {
  return [key = std::move(key), value = std::move(value)](SettingsDocument& d) {
    d.set_raw(key, value);
  };
}

// Parses the file afresh, independent of the window's copy. Use it only where the file must be
// valid, as the result is dereferenced unchecked.
SettingsDocument file_document(const SettingsHome& home) {
  return *SettingsDocument::from_json(read_file(home.settings_file()));
}

TEST(SettingsSave, FirstChangeCreatesTheFileAtRevisionOne) {
  SettingsHome home;
  WindowSettings settings = WindowSettings::open();
  ASSERT_TRUE(settings.live);
  EXPECT_FALSE(settings.problem);
  // Opening alone creates no settings file, and the defaults exist just in memory until the first
  // change.
  EXPECT_FALSE(std::filesystem::exists(home.settings_file()));

  save_settings(settings, set("autoSpaceEnabled", true));
  const SettingsDocument stored = file_document(home);
  EXPECT_EQ(stored.revision(), 1u);
  EXPECT_EQ(stored.values(),
            (desktop_core::settings::document::Values{{"autoSpaceEnabled", true}}));
  EXPECT_EQ(*settings.current, stored);
  EXPECT_FALSE(settings.problem);
}

TEST(SettingsSave, EditsTheFileAsItIsNowNotTheWindowsCopy) {
  SettingsHome home;
  home.write_settings(R"({"revision": 3, "values": {"inputMode": "poj"}})");
  WindowSettings settings = WindowSettings::open();
  ASSERT_EQ(settings.current->revision(), 3u);

  // Another process writes in between.
  home.write_settings(R"({"revision": 7, "values": {"inputMode": "tps"}})");
  save_settings(settings, set("autoSpaceEnabled", true));
  const SettingsDocument stored = file_document(home);
  // Revision 8 is the other process's 7 plus one. Saving from the window's stale copy would have
  // given 4 and put inputMode back to poj.
  EXPECT_EQ(stored.revision(), 8u);
  EXPECT_EQ(*stored.raw("inputMode"), "tps");
  EXPECT_EQ(*settings.current, stored);
}

TEST(SettingsSave, AResetWithNothingToRemoveWritesNothing) {
  SettingsHome home;
  WindowSettings settings = WindowSettings::open();
  save_settings(settings, [](SettingsDocument& d) { d.reset_general(); });
  EXPECT_FALSE(std::filesystem::exists(home.settings_file()));
  // The missing lock file shows that an edit with no effect stops before locking.
  EXPECT_FALSE(std::filesystem::exists(home.lock_file()));

  // displayLanguage is not among the keys that reset_general removes, so this file has nothing to
  // reset either. The unchanged write time shows that it was not even rewritten with equal
  // content.
  home.write_settings(R"({"revision": 2, "values": {"displayLanguage": "en"}})");
  const auto before = std::filesystem::last_write_time(home.settings_file());
  save_settings(settings, [](SettingsDocument& d) { d.reset_general(); });
  EXPECT_EQ(std::filesystem::last_write_time(home.settings_file()), before);
  EXPECT_FALSE(settings.problem);
}

struct BadFile {
  const char* name;
  std::string_view bytes;  // empty: settings.json is a directory
  // A fragment of the expected message. The file's path is checked separately.
  std::string_view problem;
};

TEST(SettingsSave, ABrokenFileIsShownAtOnceKeptByChangesAndSetAsideByAReset) {
  const BadFile cases[] = {
      {"truncated", "{\"revision\": 3, \"values\": {\"autoSp", "is not a settings document"},
      {"not UTF-8", "{\"revision\": 1, \"values\": {\"a\": \"\xff\"}}", "could not read"},
      {"a directory", "", "could not read"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsHome home;
    std::filesystem::create_directories(home.config());
    if (c.bytes.empty()) {
      std::filesystem::create_directory(home.settings_file());
    } else {
      testing::write_file(home.settings_file(), c.bytes);
    }
    WindowSettings settings = WindowSettings::open();
    // A broken file leaves the defaults in the window, so it can still be shown.
    EXPECT_EQ(*settings.current, SettingsDocument{});
    ASSERT_TRUE(settings.problem) << "said at start, not at the first change";
    EXPECT_NE(settings.problem->find(c.problem), std::string::npos) << *settings.problem;
    EXPECT_NE(settings.problem->find(home.settings_file().string()), std::string::npos);
    EXPECT_TRUE(settings.file_broken);

    // A change never overwrites it.
    save_settings(settings, set("autoSpaceEnabled", true));
    ASSERT_TRUE(settings.problem);
    // The refused change is not kept in the window's copy either, so the window does not show a
    // value that was never stored.
    EXPECT_EQ(*settings.current, SettingsDocument{});
    if (!c.bytes.empty()) {
      EXPECT_EQ(read_file(home.settings_file()), c.bytes);
    }
    // The change is refused before the lock is taken, so no lock file is left behind.
    EXPECT_FALSE(std::filesystem::exists(home.lock_file()));

    // A reset keeps it beside a fresh document, and changes then stick.
    reset_settings(settings, [](SettingsDocument& d) { d.reset_general(); });
    EXPECT_FALSE(settings.problem);
    // The broken entry is kept under a new name with its bytes intact, and a directory is set
    // aside in the same way as a file.
    const auto kept = home.config() / "settings.json.broken";
    if (c.bytes.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(kept));
    } else {
      EXPECT_EQ(read_file(kept), c.bytes);
    }
    save_settings(settings, set("autoSpaceEnabled", true));
    EXPECT_FALSE(settings.problem);
    EXPECT_EQ(*file_document(home).raw("autoSpaceEnabled"), true);
    EXPECT_EQ(*settings.current, file_document(home));
  }
}

// A broken file mended by hand ends the problem at the next poll: repaired, or removed (the
// defaults were held while it was broken, and removing it loads them again).
TEST(SettingsSave, ABrokenFileMendedByHandEndsTheProblemAtThePoll) {
  struct Case {
    const char* name;
    // The lambdas below capture nothing, so they convert to this plain function pointer.
    void (*mend)(SettingsHome&);
  };
  const Case cases[] = {
      {"repaired",
       [](SettingsHome& home) {
         home.write_settings(R"({"revision": 5, "values": {"inputMode": "poj"}})");
       }},
      {"removed", [](SettingsHome& home) { std::filesystem::remove(home.settings_file()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsHome home;
    std::filesystem::create_directories(home.config());
    testing::write_file(home.settings_file(), "{");
    WindowSettings settings = WindowSettings::open();
    ASSERT_TRUE(settings.problem);
    // Polling an unchanged broken file reports no new document and must not clear the problem.
    EXPECT_FALSE(settings.refresh());
    EXPECT_TRUE(settings.problem);
    c.mend(home);
    EXPECT_TRUE(settings.refresh());
    EXPECT_FALSE(settings.problem);
    // No reset ran, so nothing was set aside.
    EXPECT_FALSE(std::filesystem::exists(home.config() / "settings.json.broken"));
  }
}

TEST(SettingsSave, ALiveLockFailsAfterAboutASecondAndAStaleOneIsTaken) {
  SettingsHome home;
  WindowSettings settings = WindowSettings::open();
  std::filesystem::create_directories(home.config());
  // An empty file is enough to hold the lock: its existence and age count here, not its content.
  testing::write_file(home.lock_file(), "");

  const auto start = std::chrono::steady_clock::now();
  save_settings(settings, set("autoSpaceEnabled", true));
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(settings.problem);
  EXPECT_TRUE(settings.problem->starts_with("could not write " + home.lock_file().string()))
      << *settings.problem;
  // The bound lies below the second in the test's name to leave room for timing. It proves that
  // the save kept trying instead of failing at once.
  EXPECT_GE(waited, std::chrono::milliseconds(800));
  EXPECT_FALSE(std::filesystem::exists(home.settings_file()));

  // A holder that died 10.5 s ago left it; the next change takes it over and clears the problem.
  desktop_storage::testing::set_modified(
      home.lock_file(), std::chrono::system_clock::now() - std::chrono::milliseconds(10500));
  save_settings(settings, set("autoSpaceEnabled", true));
  EXPECT_FALSE(settings.problem);
  EXPECT_EQ(*file_document(home).raw("autoSpaceEnabled"), true);
}

TEST(SettingsSave, WithoutHomeNothingIsStoredOrCreated) {
  SettingsHome home;
  ::unsetenv("HOME");
  // XDG_CONFIG_HOME is already unset by SettingsHome, so without HOME there is no place for the
  // file. The next SettingsHome sets HOME again, so nothing is restored here.
  WindowSettings settings = WindowSettings::open();
  EXPECT_FALSE(settings.live);
  EXPECT_EQ(settings.problem, "HOME / XDG_CONFIG_HOME");
  save_settings(settings, set("autoSpaceEnabled", true));
  // The save leaves the same problem in place, and the edit does not reach the window's copy.
  EXPECT_EQ(settings.problem, "HOME / XDG_CONFIG_HOME");
  EXPECT_EQ(*settings.current, SettingsDocument{});
  EXPECT_EQ(open_user_data(settings), "HOME / XDG_DATA_HOME");
  EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

TEST(SettingsSave, UncreatableDirectoriesAreTheProblems) {
  SettingsHome home;
  // A regular file where a directory is needed makes creation fail for every user, while a
  // permission bit would not stop root.
  testing::write_file(home.path() / "plain", "");
  ::setenv("XDG_CONFIG_HOME", (home.path() / "plain").c_str(), 1);
  WindowSettings settings = WindowSettings::open();
  EXPECT_FALSE(settings.live);
  ASSERT_TRUE(settings.problem);
  EXPECT_TRUE(settings.problem->starts_with("could not create " + (home.path() / "plain").string()))
      << *settings.problem;

  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("XDG_DATA_HOME", (home.path() / "plain").c_str(), 1);
  // The configuration directory works again, so opening succeeds. The blocked data directory is
  // reported by open_user_data and leaves the settings usable.
  settings = WindowSettings::open();
  EXPECT_FALSE(settings.problem);
  const auto user_data = open_user_data(settings);
  ASSERT_TRUE(user_data);
  EXPECT_TRUE(user_data->starts_with("could not create ")) << *user_data;
}

TEST(SettingsSave, RefreshTakesOnlyADifferentDocument) {
  SettingsHome home;
  home.write_settings(R"({"revision": 1, "values": {"autoSpaceEnabled": true}})");
  WindowSettings settings = WindowSettings::open();
  // Nothing was written since opening, so there is nothing to take.
  EXPECT_FALSE(settings.refresh());

  // The same content rewritten: the fingerprint changes, the document does not.
  home.write_settings(R"({"revision": 1, "values": {"autoSpaceEnabled": true}})");
  EXPECT_FALSE(settings.refresh());

  home.write_settings(R"({"revision": 2, "values": {"autoSpaceEnabled": false}})");
  // True tells the caller that current was replaced, here by revision 2.
  EXPECT_TRUE(settings.refresh());
  EXPECT_EQ(settings.current->revision(), 2u);
}

}  // namespace
}  // namespace hoana::linux_settings::window
