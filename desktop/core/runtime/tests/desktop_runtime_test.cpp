/*
 * Tests the runtime with the engine, the built dictionary files and the file-based settings store.
 * make_runtime assembles a runtime from Options, TempDir gives a test its own directory,
 * InstallCounter puts a counting function in front of the engine, and ScopedCapture lets a test
 * check the logged events. The install count and the saved engine entry are globals, so only one
 * InstallCounter may be alive at a time, and it must exist before the setup whose installs it
 * counts.
 */
#include "desktop/core/runtime/desktop_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "desktop/core/engine/bridge.h"
#include "desktop/core/engine/dictionary_version.h"
#include "desktop/core/settings/provider.h"
#include "desktop/storage/live_settings.h"
#include "desktop/storage/settings_file_store.h"
#include "engine/log/log.h"
#include "protos/envelope.pb.h"

namespace hoana::desktop_core::runtime {
namespace {

namespace fs = std::filesystem;
using desktop_storage::settings_file::LiveSettings;
using desktop_storage::settings_file::SettingsFileStore;
using settings::document::SettingsDocument;

// The build must define the macro and place the dictionaries below that directory.
const fs::path kShippedDictionaries = fs::path(SOWLAN_BINARY_DIR) / "dictionaries";

// Counts the lexicon installs that reach the engine; every request still goes to the engine.
std::atomic<int> g_installs{0};
// The entry that was in place before the counter. counting_entry calls it, so it must be set
// before a request arrives.
engine::bridge::Entry g_engine = nullptr;
// Counts install requests, not successful installs. The bytes are forwarded unchanged, including
// those that do not parse.
std::string counting_entry(std::string_view bytes) {
  hoana::engine::Request request;
  if (request.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) &&
      request.has_lexicon() && request.lexicon().has_install()) {
    ++g_installs;
  }
  return g_engine(bytes);
}

class InstallCounter {
 public:
  InstallCounter() {
    // The count is global, so without this reset it would carry over from an earlier test.
    g_installs = 0;
    // set_entry hands back the previous entry, which is needed both for forwarding and for the
    // destructor.
    g_engine = engine::bridge::set_entry(&counting_entry);
  }
  // Restores the engine's own entry, so later tests do not run through the counter.
  ~InstallCounter() { engine::bridge::set_entry(g_engine); }
  int installs() const { return g_installs.load(); }
};

// A fresh configuration directory under the test's temporary directory.
class TempDir {
 public:
  explicit TempDir(std::string_view name)
      : path_(fs::path(::testing::TempDir()) / ("hoana-runtime-" + std::string(name))) {
    // An aborted run can leave the directory behind, and its old files would otherwise leak into
    // this test.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void write_file(const fs::path& path, std::string_view text) {
  // The temporary stream is closed at the end of the statement, so the text can be read back once
  // the function returns.
  std::ofstream(path, std::ios::binary) << text;
}

std::string read_file(const fs::path& path) {
  // Binary mode keeps the bytes as they are, which the tests for untouched files compare exactly.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Each default leaves something out: no config gives an empty static document and no store, and no
// dictionaries gives a callback that returns nothing.
struct Options {
  std::optional<fs::path> config = std::nullopt;
  std::optional<fs::path> dictionaries = std::nullopt;
  std::atomic<int>* dictionary_calls = nullptr;
  std::string locale = {};
};

// The data directory is left unset, so a runtime made here skips the step that opens user data.
std::unique_ptr<DesktopRuntime> make_runtime(const Options& options) {
  DesktopRuntime::Parts parts;
  if (options.config) {
    // The provider and the store get separate SettingsFileStore objects for the same directory, so
    // an edit through one is seen by the other by way of the file.
    parts.settings = std::make_shared<LiveSettings>(SettingsFileStore(*options.config));
    parts.settings_store = std::make_unique<SettingsFileStore>(*options.config);
  } else {
    parts.settings = std::make_shared<settings::StaticSettingsProvider>(SettingsDocument());
  }
  // The path and the pointer are copied because the Options object is usually a temporary that is
  // gone when the callback runs. The counter pointed to must still be alive on the first key.
  parts.dictionaries_directory = [dictionaries = options.dictionaries,
                                  calls = options.dictionary_calls] {
    if (calls != nullptr) ++*calls;
    return dictionaries;
  };
  parts.locale = [locale = options.locale] { return locale; };
  parts.dictionary_version =
      dictionary_artifacts::dictionary_version(dictionary_artifacts::kProgramVersion);
  return std::make_unique<DesktopRuntime>(std::move(parts));
}

TEST(DesktopRuntime, FirstKeyInstallsTheShippedDictionaryAndReconcilesShortcuts) {
  TempDir config("reconcile");
  // toggleRomanization is not in this file. The checks below expect the reconciliation to store it
  // as an empty text and to leave toggleTps alone.
  write_file(config.path() / "settings.json",
             R"({"revision": 3, "values": {"globalShortcut.toggleTps": "ca|0063"}})");
  InstallCounter counter;
  log::ScopedCapture capture;
  const auto runtime =
      make_runtime({.config = config.path(), .dictionaries = kShippedDictionaries});
  const FirstKeySetup& setup = runtime->prepare_for_first_key();
  ASSERT_TRUE(setup.lexicon.has_value());
  EXPECT_GT(setup.lexicon->records, 0u);
  EXPECT_GT(setup.lexicon->prefix_entries, 0u);
  EXPECT_EQ(capture.events("lexicon.installed").size(), 1u);
  EXPECT_EQ(counter.installs(), 1);

  // Loaded through a new store, so the checks see what was saved in the file.
  const auto saved = SettingsFileStore(config.path()).load();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->raw_string("globalShortcut.toggleRomanization"), "");
  EXPECT_EQ(saved->raw_string("globalShortcut.toggleTps"), "ca|0063");
  // The file started at revision 3, so a higher number shows that the edit was saved.
  EXPECT_GT(saved->revision(), 3u);
  // The live settings see the edit on the next read.
  EXPECT_EQ(runtime->settings()->current()->raw_string("globalShortcut.toggleRomanization"), "");

  // Later calls give the stored result and send nothing.
  EXPECT_EQ(&runtime->prepare_for_first_key(), &setup);
  EXPECT_EQ(counter.installs(), 1);
}

TEST(DesktopRuntime, MissingDictionariesAreNeverRetried) {
  TempDir config("missing");
  // The directory exists but is empty, so the callback succeeds and the failure comes from
  // locating the files.
  TempDir empty_dictionaries("missing-dict");
  std::atomic<int> calls{0};
  InstallCounter counter;
  log::ScopedCapture capture;
  const auto runtime = make_runtime({.config = config.path(),
                                     .dictionaries = empty_dictionaries.path(),
                                     .dictionary_calls = &calls});
  EXPECT_FALSE(runtime->prepare_for_first_key().lexicon.has_value());
  const auto failures = capture.events("lexicon.not_installed");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(*failures[0].field("directory"), empty_dictionaries.path().string());
  // The files appear later; the process goes on without them until it is restarted.
  for (const char* name :
       {"dictionary.fst", "dictionary.bin", "association.bin", "syllables.fst"}) {
    fs::copy_file(kShippedDictionaries / name, empty_dictionaries.path() / name);
  }
  EXPECT_FALSE(runtime->prepare_for_first_key().lexicon.has_value());
  // One call for two requests: the stored result is reused even though it holds no lexicon.
  EXPECT_EQ(calls.load(), 1);
  // Locating the files failed first, so no install request reached the engine.
  EXPECT_EQ(counter.installs(), 0);
  // A file that needed no change was not written.
  EXPECT_FALSE(fs::exists(config.path() / "settings.json"));
}

TEST(DesktopRuntime, AbsentDictionariesDirectoryWritesNothingForTheLexicon) {
  log::ScopedCapture capture;
  // The callback returns no path here, so install_dictionaries is not entered and can log neither
  // of its errors.
  const auto runtime = make_runtime({});
  EXPECT_FALSE(runtime->prepare_for_first_key().lexicon.has_value());
  EXPECT_TRUE(capture.events("lexicon.not_installed").empty());
  EXPECT_TRUE(capture.events("lexicon.install_returned_nothing").empty());
}

TEST(DesktopRuntime, ReconciliationNeverRewritesACorruptOrUnchangedFile) {
  TempDir config("corrupt");
  const fs::path file = config.path() / "settings.json";
  // The text stops where the values should begin, so it is not valid JSON.
  write_file(file, "{\"revision\": 1, \"values\": ");
  {
    // The scope ends this capture before the second one starts, so each sees only its own run.
    log::ScopedCapture capture;
    make_runtime({.config = config.path()})->prepare_for_first_key();
    EXPECT_EQ(capture.events("shortcuts.reconcile_failed").size(), 1u);
    EXPECT_EQ(read_file(file), "{\"revision\": 1, \"values\": ");
  }
  const std::string tidy = R"({"revision": 7, "values": {"globalShortcut.toggleTps": "ca|006B"}})";
  write_file(file, tidy);
  // Saving identical bytes would pass the text comparison; the write time is there to reveal it.
  const auto before = fs::last_write_time(file);
  log::ScopedCapture capture;
  make_runtime({.config = config.path()})->prepare_for_first_key();
  EXPECT_TRUE(capture.events("shortcuts.reconcile_failed").empty());
  EXPECT_EQ(read_file(file), tidy);
  EXPECT_EQ(fs::last_write_time(file), before);
}

TEST(DesktopRuntime, SettingsEditsGoThroughTheStore) {
  {
    log::ScopedCapture capture;
    const auto runtime = make_runtime({});
    runtime->update_settings("toggle_translate_swapped", [](SettingsDocument& document) {
      document.set_raw("isTranslateSwapped", false);
    });
    const auto warnings = capture.events("settings.no_store");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text(), "settings.no_store what=toggle_translate_swapped");
    // The edit would have left a value in the document, so an empty one shows that it did not run.
    EXPECT_TRUE(runtime->settings()->current()->values().empty());
  }
  TempDir config("edits");
  const auto runtime = make_runtime({.config = config.path()});
  runtime->update_settings("switch_input_mode", [](SettingsDocument& document) {
    document.set_raw("inputMode", "poj");
  });
  EXPECT_EQ(runtime->settings()->current()->raw_string("inputMode"), "poj");

  // The file no longer parses, so the next edit has to fail and leave this text in place.
  write_file(config.path() / "settings.json", "not json");
  log::ScopedCapture capture;
  runtime->update_settings("record_recent_symbol",
                           [](SettingsDocument& document) { document.note_recent_symbol(","); });
  const auto failures = capture.events("settings.update_failed");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(*failures[0].field("what"), "record_recent_symbol");
  EXPECT_EQ(read_file(config.path() / "settings.json"), "not json");
}

TEST(DesktopRuntime, DisplayLanguageFollowsTheDocumentAndTheLocale) {
  TempDir config("language");
  // No display language is stored yet, so the locale decides. Once the document holds "en", that
  // wins over the Japanese locale.
  const auto runtime = make_runtime({.config = config.path(), .locale = "ja_JP.UTF-8"});
  EXPECT_EQ(runtime->display_language(), strings::DisplayLanguage::Japanese);
  EXPECT_EQ(runtime->strings().language(), strings::DisplayLanguage::Japanese);
  runtime->update_settings(
      "test", [](SettingsDocument& document) { document.set_raw("displayLanguage", "en"); });
  EXPECT_EQ(runtime->display_language(), strings::DisplayLanguage::English);
}

TEST(DesktopRuntime, CoordinatorIsBuiltOnFirstUseAndTriedWithoutWaiting) {
  const auto runtime = make_runtime({});
  EXPECT_EQ(runtime->coordinator_if_built(), nullptr);
  // Trying must not build the coordinator, which the null pointer on the next line confirms.
  EXPECT_FALSE(runtime->try_coordinator().has_value());
  EXPECT_EQ(runtime->coordinator_if_built(), nullptr);

  {
    auto guard = runtime->lock_coordinator();
    EXPECT_NE(runtime->coordinator_if_built(), nullptr);
    // Held by this scope: another thread's try gives up at once.
    bool tried = true;
    // The try needs its own thread, because try_lock on a std::mutex the calling thread already
    // holds is undefined behaviour. The join makes the result ready to read.
    std::thread([&] { tried = runtime->try_coordinator().has_value(); }).join();
    EXPECT_FALSE(tried);
  }
  // The scope above released the lock. The guard obtained here is a temporary and lets go at the
  // end of the statement.
  EXPECT_TRUE(runtime->try_coordinator().has_value());

  // An exception that leaves while the guard is held poisons it: the non-blocking query treats
  // it as unavailable, the blocking one goes on using it.
  try {
    // Unwinding destroys this guard while std::uncaught_exceptions() is 1, against 0 when it was
    // locked, and that rise sets the poisoned flag.
    auto guard = runtime->lock_coordinator();
    throw std::runtime_error("unexpected failure");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(runtime->coordinator_if_built()->poisoned());
  EXPECT_FALSE(runtime->try_coordinator().has_value());
  auto guard = runtime->lock_coordinator();
  // Reading a member through the guard shows that the poisoned coordinator can still be used.
  EXPECT_EQ(guard->owner(), std::nullopt);
}

TEST(DesktopRuntime, EightThreadsOnTheFirstKeyInstallOnce) {
  std::atomic<int> calls{0};
  InstallCounter counter;
  const auto runtime =
      make_runtime({.dictionaries = kShippedDictionaries, .dictionary_calls = &calls});
  std::vector<const FirstKeySetup*> results(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i) {
    // The index is captured by value because the loop changes it while threads run. The vector is
    // not resized, so each thread can write its own element without a lock.
    threads.emplace_back([&, i] { results[i] = &runtime->prepare_for_first_key(); });
  }
  // All threads must have finished before the results and counts are read.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(counter.installs(), 1);
  for (const FirstKeySetup* result : results) {
    // Equal addresses show that the threads share one stored result rather than equal copies.
    ASSERT_EQ(result, results[0]);
    EXPECT_TRUE(result->lexicon.has_value());
  }
}

}  // namespace
}  // namespace hoana::desktop_core::runtime
