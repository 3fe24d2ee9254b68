// What the session layer adds to a key: the same letters of "tsiahpng" through the composing
// manager alone (append and fetch), through run_key with its recorder and table, and through
// the C interface's hoana_engine_key (the whole key road, press and release, reply read).
//
// The dictionaries are read from $SOWLAN_DATA_DIR/dictionaries when that is set, else from the
// build tree's "dictionaries" folder; without them every case is skipped with a message.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/temporary_home.h"
#include "desktop/core/composing/coordinator.h"
#include "desktop/core/settings/setting_keys.h"
#include "engine/lexicon/handle.h"
#include "linux/core/recorder.h"
#include "linux/core/run_key.h"
#include "linux/core/runtime.h"
#include "linux/ffi/handles.h"
#include "linux/ffi/hoana.h"
#include "linux/platform/raw_key.h"

namespace {

namespace fs = std::filesystem;
using hoana::desktop_core::keys::intent::ComposingKeyIntent;
using hoana::linux_core::runtime::Runtime;
using hoana::linux_core::session::ContextToken;

constexpr std::string_view kLetters = "tsiahpng";

fs::path dictionaries_dir() {
  const char* data = std::getenv("SOWLAN_DATA_DIR");
  if (data != nullptr && *data != '\0') return fs::path(data) / "dictionaries";
  return fs::path(SOWLAN_BINARY_DIR) / "dictionaries";
}

// One runtime for the process, with user directories in a fresh temporary folder, and the
// dictionaries installed before timing starts.
const std::shared_ptr<Runtime>& shared_runtime() {
  static const std::shared_ptr<Runtime> instance = [] {
    const fs::path& home = hoana::bench::temporary_home("hoana-session-bench");
    auto built = Runtime::from_directories(
        hoana::linux_platform::paths::UserDirectories{home / "config", home / "data"},
        dictionaries_dir());
    if (!built->desktop.prepare_for_first_key().lexicon) return std::shared_ptr<Runtime>();
    // The checks and marks that follow the install end in a typist's first pause; keys typed
    // back to back would meet them instead.
    hoana::lexicon::handle::STATE().wait_after_install();
    return built;
  }();
  return instance;
}

Runtime* runtime() { return shared_runtime().get(); }

void BM_ManagerKey(benchmark::State& state) {
  if (runtime() == nullptr) {
    state.SkipWithError("no dictionaries installed");
    return;
  }
  auto guard = runtime()->desktop.lock_coordinator();
  auto& manager = guard->claim(ContextToken{1});
  hoana::linux_core::executor::Recorder recorder;
  std::size_t i = 0;
  for (auto _ : state) {
    manager.append(std::string(1, kLetters[i]), recorder);
    benchmark::DoNotOptimize(manager.fetch_candidates());
    if (++i == kLetters.size()) {
      state.PauseTiming();
      manager.cancel_composition(recorder);
      recorder.take_emits();
      i = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ManagerKey)->Unit(benchmark::kMicrosecond);

void BM_RunKey(benchmark::State& state) {
  if (runtime() == nullptr) {
    state.SkipWithError("no dictionaries installed");
    return;
  }
  hoana::linux_core::session::EngineState context;
  const auto document = runtime()->desktop.settings()->current();
  const auto input_mode = document->choice(hoana::desktop_core::settings::document::kInputMode);
  constexpr auto kSlots = hoana::desktop_core::keys::intent::CandidateSlotKeySet::Letters;
  std::size_t i = 0;
  for (auto _ : state) {
    auto guard = runtime()->desktop.lock_coordinator();
    auto reply = hoana::linux_core::session::run_key(
        *guard, {ContextToken{1}, context, *document, input_mode, kSlots}, {},
        ComposingKeyIntent::input(std::string(1, kLetters[i])));
    benchmark::DoNotOptimize(reply);
    if (++i == kLetters.size()) {
      state.PauseTiming();
      hoana::linux_core::session::run_key(*guard,
                                          {ContextToken{1}, context, *document, input_mode, kSlots},
                                          {}, ComposingKeyIntent(ComposingKeyIntent::Kind::Cancel));
      i = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RunKey)->Unit(benchmark::kMicrosecond);

// Reads every item as the addon does, so the benchmark pays for what a front end touches.
std::size_t read_reply(const HoanaReply* reply) {
  std::size_t bytes = 0;
  for (std::size_t item = 0; item < hoana_reply_count(reply); ++item) {
    bytes += std::strlen(hoana_reply_text(reply, item)) + hoana_reply_kind(reply, item);
    for (std::size_t i = 0; i < hoana_reply_table_count(reply, item); ++i) {
      bytes += std::strlen(hoana_reply_table_candidate(reply, item, i));
    }
    for (std::size_t i = 0; i < hoana_reply_table_label_count(reply, item); ++i) {
      bytes += std::strlen(hoana_reply_table_label(reply, item, i));
    }
  }
  return bytes;
}

void BM_EngineKey(benchmark::State& state) {
  if (runtime() == nullptr) {
    state.SkipWithError("no dictionaries installed");
    return;
  }
  HoanaRuntime handle{shared_runtime()};
  HoanaEngine* engine = hoana_engine_new(&handle);
  constexpr std::uint32_t kRelease = hoana::linux_platform::key_translation::kReleaseMask;
  constexpr std::uint32_t kEscape = 0xFF1B;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::uint32_t keysym = static_cast<unsigned char>(kLetters[i]);
    HoanaReply* press = hoana_engine_key(engine, keysym, 0, 0);
    benchmark::DoNotOptimize(read_reply(press));
    hoana_reply_free(press);
    HoanaReply* release = hoana_engine_key(engine, keysym, 0, kRelease);
    benchmark::DoNotOptimize(read_reply(release));
    hoana_reply_free(release);
    if (++i == kLetters.size()) {
      state.PauseTiming();
      hoana_reply_free(hoana_engine_key(engine, kEscape, 0, 0));
      hoana_reply_free(hoana_engine_key(engine, kEscape, 0, kRelease));
      i = 0;
      state.ResumeTiming();
    }
  }
  hoana_engine_free(engine);
}
BENCHMARK(BM_EngineKey)->Unit(benchmark::kMicrosecond);

}  // namespace
