#include "desktop/storage/live_settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "desktop/core/settings/setting_keys.h"
#include "desktop/storage/tests/settings_files.h"
#include "engine/log/log.h"

namespace hoana::desktop_storage::settings_file {
namespace {

using desktop_core::settings::document::kAutoSpaceEnabled;
using testing::replace_file;
using testing::TempDir;
namespace fs = std::filesystem;

std::string document_text(std::uint64_t revision, std::string_view values = "{}") {
  return "{\"revision\": " + std::to_string(revision) + ", \"values\": " + std::string(values) +
         "}";
}

TEST(LiveSettings, ReloadsOnlyWhenTheFileChanged) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  testing::write_file(store.path(), document_text(1));
  log::ScopedCapture capture;
  LiveSettings live(store);
  const auto first = live.current();
  EXPECT_EQ(first->revision(), 1u);
  EXPECT_EQ(live.current(), first);

  // A byte-identical replacement is read again but keeps the snapshot and writes no record.
  replace_file(store.path(), document_text(1));
  testing::set_modified(store.path(), std::chrono::system_clock::now() + std::chrono::hours(1));
  EXPECT_EQ(live.current(), first);
  EXPECT_TRUE(capture.events("settings.reload").empty());

  replace_file(store.path(), document_text(2, "{\"autoSpaceEnabled\": true}"));
  const auto second = live.current();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->revision(), 2u);
  EXPECT_TRUE(second->boolean(kAutoSpaceEnabled));
  EXPECT_EQ(first->revision(), 1u);  // earlier snapshots stay as they were
  const auto reloads = capture.events("settings.reload");
  ASSERT_EQ(reloads.size(), 1u);
  EXPECT_EQ(reloads[0].level, log::Level::Info);
  EXPECT_EQ(reloads[0].text(), "settings.reload from_revision=1 to_revision=2");

  // A deleted file reads as the defaults.
  fs::remove(store.path());
  EXPECT_EQ(*live.current(), SettingsDocument());
  EXPECT_EQ(capture.events("settings.reload").size(), 2u);
}

TEST(LiveSettings, BrokenFileKeepsThePreviousDocumentUntilFixed) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  testing::write_file(store.path(), document_text(4));
  LiveSettings live(store);
  const auto good = live.current();

  log::ScopedCapture capture;
  replace_file(store.path(), "{\"revision\": 5,");
  EXPECT_EQ(live.current(), good);
  EXPECT_EQ(live.current(), good);
  const auto failures = capture.events("settings.reload_failed");
  ASSERT_EQ(failures.size(), 2u);  // every look retries
  EXPECT_EQ(failures[0].level, log::Level::Error);
  EXPECT_NE(failures[0].field("error")->find("is not a settings document"), std::string::npos);

  // As long as the good file it replaces: only a later modification time tells them apart,
  // and a coarse file clock can give both the same one.
  replace_file(store.path(), document_text(5));
  testing::set_modified(store.path(), std::chrono::system_clock::now() + std::chrono::hours(1));
  EXPECT_EQ(live.current()->revision(), 5u);
}

TEST(LiveSettings, BrokenFileAtStartGivesDefaultsAndWaitsForAChange) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  testing::write_file(store.path(), "[1");
  log::ScopedCapture capture;
  LiveSettings live(store);
  EXPECT_EQ(*live.current(), SettingsDocument());
  EXPECT_EQ(*live.current(), SettingsDocument());
  ASSERT_EQ(capture.events("settings.initial_load_failed").size(), 1u);
  // The broken file's fingerprint was kept: it is not read again until it changes.
  EXPECT_TRUE(capture.events("settings.reload_failed").empty());

  replace_file(store.path(), document_text(3));
  EXPECT_EQ(live.current()->revision(), 3u);
}

// Throws out of the record of a reload, as a failure inside the locked section would.
class ThrowingSink final : public log::Sink {
 public:
  void write(const log::Record& record) override {
    if (record.event == "settings.reload") throw std::runtime_error("sink failed");
  }
};

TEST(LiveSettings, FailureWhileLockedMarksItButItStaysUsable) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  testing::write_file(store.path(), document_text(1));
  LiveSettings live(store);
  EXPECT_FALSE(live.poisoned());

  log::set_sink(std::make_shared<ThrowingSink>());
  replace_file(store.path(), document_text(22));
  EXPECT_THROW(live.current(), std::runtime_error);
  log::set_sink(nullptr);

  EXPECT_TRUE(live.poisoned());
  // The reloaded document was stored before the failure: nothing is lost, nothing deadlocks.
  EXPECT_EQ(live.current()->revision(), 22u);
  replace_file(store.path(), document_text(333));
  EXPECT_EQ(live.current()->revision(), 333u);
}

TEST(LiveSettings, ReadersSeeWholeDocumentsWhileAWriterSaves) {
  TempDir dir;
  SettingsFileStore store(dir.path());
  auto live = std::make_shared<LiveSettings>(store);
  std::atomic<bool> done{false};
  std::vector<std::thread> readers;
  std::atomic<int> regressions{0};
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      std::uint64_t last = 0;
      while (!done.load()) {
        const auto d = live->current();
        if (d->revision() < last) ++regressions;
        last = d->revision();
        // Each save sets one key per revision, so a whole document has them all.
        if (d->values().size() != d->revision()) ++regressions;
      }
    });
  }
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(store
                    .update([i](SettingsDocument& d) {
                      d.set_raw("k" + std::to_string(1000 + i), nlohmann::json(i));
                    })
                    .has_value());
  }
  done = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(regressions.load(), 0);
  EXPECT_EQ(live->current()->revision(), 60u);
}

}  // namespace
}  // namespace hoana::desktop_storage::settings_file
