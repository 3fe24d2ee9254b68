// What the manager and coordinator tests share: recorders in place of the front end and the
// next-word service, a fixed clock, a settings document the test can change, and the small
// dictionary installed into the real engine.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/composing/manager.h"
#include "desktop/core/engine/bridge.h"
#include "desktop/core/engine/dictionary_artifacts.h"
#include "desktop/core/engine/dictionary_version.h"
#include "desktop/core/engine/lexicon.h"
#include "engine/dispatch/dispatch.h"
#include "tools/dictwriter/fixture_set.h"

namespace hoana::desktop_core::composing::testing {

using engine::transition::Effect;
using settings::engine_settings::EngineSettings;

// The requests sent while a SpyEntry is alive, in order.
inline std::vector<hoana::engine::Request> g_sent;
inline std::string spy(std::string_view bytes) {
  hoana::engine::Request request;
  request.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  g_sent.push_back(request);
  return dispatch::process_request(bytes);
}
// Forwards every request to the engine and keeps it in g_sent, so a test can count and read them.
struct SpyEntry {
  SpyEntry() { g_sent.clear(), previous = engine::bridge::set_entry(&spy); }
  ~SpyEntry() { engine::bridge::set_entry(previous); }
  engine::bridge::Entry previous;
};

class RecordingExecutor final : public ComposingEffectExecutor {
 public:
  void execute(const Effect& effect) override { effects.push_back(effect); }
  std::vector<Effect> effects;
};

struct NextWordCall {
  std::string kind;  // "word_selected", "segment_nailed" or "forget_context"
  std::string text;
  std::string roman;
  std::vector<CommittedWord> preceding;
  std::uint64_t now_ms = 0;
  EngineSettings settings;
  std::uint64_t generation = 0;
};

// Records every report; shared so that the test keeps a view after the manager took it over.
class RecordingNextWord final : public NextWordPort {
 public:
  explicit RecordingNextWord(std::shared_ptr<std::vector<NextWordCall>> calls)
      : calls_(std::move(calls)) {}
  void word_selected(std::string_view text, std::string_view roman,
                     std::span<const CommittedWord> preceding, std::uint64_t now_ms,
                     const EngineSettings& settings, std::uint64_t generation) override {
    calls_->push_back({"word_selected",
                       std::string(text),
                       std::string(roman),
                       {preceding.begin(), preceding.end()},
                       now_ms,
                       settings,
                       generation});
  }
  void segment_nailed(std::string_view text, std::string_view roman, std::uint64_t now_ms,
                      const EngineSettings& settings, std::uint64_t generation) override {
    calls_->push_back({"segment_nailed",
                       std::string(text),
                       std::string(roman),
                       {},
                       now_ms,
                       settings,
                       generation});
  }
  void forget_context(std::uint64_t now_ms, const EngineSettings& settings,
                      std::uint64_t generation) override {
    calls_->push_back({"forget_context", {}, {}, {}, now_ms, settings, generation});
  }

 private:
  std::shared_ptr<std::vector<NextWordCall>> calls_;
};

class FixedClock final : public Clock {
 public:
  std::uint64_t now_ms() override { return 1700000000000; }
};

class MutableSettings final : public settings::SettingsProvider {
 public:
  std::shared_ptr<const settings::SettingsDocument> current() override { return document; }
  // Replaces the document by a copy with one more text value, as a reload would.
  void set(std::string_view name, std::string_view text) {
    auto next = std::make_shared<settings::SettingsDocument>(*document);
    next->set_raw_string(name, text);
    document = std::move(next);
  }
  std::shared_ptr<const settings::SettingsDocument> document =
      std::make_shared<settings::SettingsDocument>();
};

// A manager over the real engine with recorders for the next-word reports.
struct ManagerRig {
  std::shared_ptr<MutableSettings> settings = std::make_shared<MutableSettings>();
  std::shared_ptr<std::vector<NextWordCall>> calls = std::make_shared<std::vector<NextWordCall>>();
  manager::ComposingManager make() {
    return manager::ComposingManager(settings, std::make_unique<RecordingNextWord>(calls),
                                     std::make_unique<FixedClock>());
  }
};

// Installs tests/fixtures/words.txt into the engine, written once per process: every test
// starts with nothing installed.
inline void install_fixture_dictionary() {
  static const std::optional<std::filesystem::path> written =
      [] -> std::optional<std::filesystem::path> {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "sowlan-desktop-composing.XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return std::nullopt;
    const std::filesystem::path dir(tmpl);
    if (!dictwriter::write_fixture_set(
            SOWLAN_SOURCE_DIR "/desktop/core/composing/tests/fixtures/words.txt", dir)) {
      return std::nullopt;
    }
    return dir;
  }();
  ASSERT_TRUE(written) << "the fixture dictionary was not written";
  const auto artifacts = dictionary_artifacts::DictionaryArtifacts::locate(*written);
  ASSERT_TRUE(artifacts);
  ASSERT_TRUE(engine::lexicon::install(
      *artifacts, dictionary_artifacts::dictionary_version(dictionary_artifacts::kProgramVersion)))
      << "the fixture dictionary did not install";
}

}  // namespace hoana::desktop_core::composing::testing
