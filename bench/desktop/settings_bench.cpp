// The settings on the key path: reading the live snapshot when nothing changed (against one
// stat of the file), reloading after a save, starting up, and deriving the engine settings.
// Also one change as the settings window makes it: locked, loaded, edited, saved durably.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/core/keys/action.h"
#include "desktop/core/settings/engine_settings.h"
#include "desktop/core/settings/setting_keys.h"
#include "desktop/storage/live_settings.h"

namespace {

using hoana::desktop_core::settings::document::SettingsDocument;
using hoana::desktop_storage::settings_file::LiveSettings;
using hoana::desktop_storage::settings_file::SettingsFileStore;
namespace keys = hoana::desktop_core::settings::document;
namespace fs = std::filesystem;

// A document with every key the system knows, about 3 KB on disk.
SettingsDocument full_document(std::uint64_t revision) {
  SettingsDocument d(revision, {});
  for (const std::string_view name :
       {"inputMode", "lastRomanizationMode", "toneInputScheme", "keyboardLayout",
        "syllableSeparator", "candidateDisplayMode", "candidateLayout", "candidateTextSize",
        "candidateAppearanceMode", "displayLanguage", "selectedSettingsPane", "fontType",
        "customFontFile", "installedFontFamily", "installedFontFace"}) {
    d.set_raw_string(name, "sample-text");
  }
  for (const std::string_view name :
       {"isTranslateSwapped", "literalRomanCandidateEnabled", "nasalMarkerUppercaseEnabled",
        "candidateWindowEnabled", "autoSpaceEnabled", "tpsKeyboardShown", "customDictEnabled"}) {
    d.set_raw(name, true);
  }
  for (const keys::BoolKey& key : keys::kDictionarySourceKeys) d.set_bool(key, !key.default_value);
  for (const std::string_view name : keys::kGlobalShortcutKeys) d.set_raw_string(name, "ca|0063");
  for (const auto action : hoana::desktop_core::keys::action::kComposingActions) {
    using hoana::desktop_core::keys::action::ChordField;
    d.set_raw_string(settings_key_name(action, ChordField::Primary), "s|0009");
    d.set_raw_string(settings_key_name(action, ChordField::Second), "c|005D");
  }
  d.set_raw_string("inputMode", "poj");
  d.set_raw_string("candidateDisplayMode", "combined");
  d.set_raw_string("syllableSeparator", "space");
  d.set_i64(keys::kUpdateNextCheckMs, 1'700'000'000'000);
  d.set_string_list(keys::kRecentSymbols, {"「", "」", "，", "。", "、", "；", "：", "？", "！"});
  return SettingsDocument(revision, d.values());
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "sowlan-bench.XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

void BM_StatBaseline(benchmark::State& state) {
  TempDir dir;
  const SettingsFileStore store(dir.path());
  write(store.path(), full_document(1).to_json());
  struct stat st {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(::stat(store.path().c_str(), &st));
  }
}
BENCHMARK(BM_StatBaseline);

void BM_LiveSettingsCurrentUnchanged(benchmark::State& state) {
  TempDir dir;
  const SettingsFileStore store(dir.path());
  write(store.path(), full_document(1).to_json());
  LiveSettings live(store);
  for (auto _ : state) {
    benchmark::DoNotOptimize(live.current());
  }
}
BENCHMARK(BM_LiveSettingsCurrentUnchanged);

void BM_LiveSettingsReload(benchmark::State& state) {
  TempDir dir;
  const SettingsFileStore store(dir.path());
  // Two versions of different lengths, so that every replacement is noticed.
  const std::string versions[2] = {full_document(1).to_json(), full_document(10).to_json()};
  write(store.path(), versions[0]);
  LiveSettings live(store);
  const fs::path next = dir.path() / "next.json";
  std::size_t turn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    turn ^= 1;
    write(next, versions[turn]);
    fs::rename(next, store.path());
    state.ResumeTiming();
    benchmark::DoNotOptimize(live.current());
  }
  if (live.current()->revision() != (turn ? 10u : 1u)) state.SkipWithError("a reload was missed");
  state.SetLabel(std::to_string(versions[0].size()) + " bytes");
}
BENCHMARK(BM_LiveSettingsReload);

void BM_SettingsStartup(benchmark::State& state) {
  TempDir dir;
  const SettingsFileStore store(dir.path());
  write(store.path(), full_document(1).to_json());
  for (auto _ : state) {
    LiveSettings live(store);
    benchmark::DoNotOptimize(live.current());
  }
}
BENCHMARK(BM_SettingsStartup);

// A switch flipped: the lock, the load, the edit, the flushed temporary file, the rename and the
// flushed directory. Wall time, as the two fsyncs wait on the disk rather than the processor.
void BM_SettingsUpdate(benchmark::State& state) {
  TempDir dir;
  const SettingsFileStore store(dir.path());
  write(store.path(), full_document(1).to_json());
  bool on = false;
  for (auto _ : state) {
    on = !on;
    auto updated = store.update([on](SettingsDocument& d) { d.set_raw("autoSpaceEnabled", on); });
    if (!updated) state.SkipWithError(updated.error().describe().c_str());
  }
}
BENCHMARK(BM_SettingsUpdate)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_EngineSettings(benchmark::State& state) {
  const SettingsDocument d = full_document(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(d.engine_settings());
  }
}
BENCHMARK(BM_EngineSettings);

}  // namespace
