// What the Fcitx5 addon adds to a key: the letters of "tsiahpng", each a press and a release,
// through the C interface alone (BM_EngineKey) and through Fcitx5's InputContext::keyEvent into
// the addon classes (BM_Fcitx5Key), in an in-process Fcitx5 without the test UI. What Fcitx5
// itself spends on a key is BM_Fcitx5Dispatch: the same keys on the test input method, which
// does nothing with them. BM_Fcitx5KeyDrawn adds what a panel reads to draw the list after
// each key: the page's words and labels.
//
// The dictionaries are read from the build tree; HOME and the XDG directories point at a fresh
// temporary folder. Without dictionaries every case is skipped with a message.
#include <benchmark/benchmark.h>
#include <fcitx-utils/keysym.h>
#include <fcitx-utils/log.h>
#include <fcitx/candidatelist.h>
#include <fcitx/inputpanel.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/temporary_home.h"
#include "linux/fcitx5/engine.h"
#include "linux/fcitx5/host.h"
#include "linux/ffi/hoana.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLetters = "tsiahpng";
constexpr std::uint32_t kEscape = 0xff1b;
constexpr std::uint32_t kRelease = 1u << 30;

bool have_dictionaries() {
  return fs::exists(fs::path(SOWLAN_BINARY_DIR) / "dictionaries" / "dictionary.fst");
}

// Once per process, before the first runtime is built.
void use_temporary_home() {
  static const bool done = [] {
    const fs::path& home = hoana::bench::temporary_home("hoana-fcitx5-bench");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("SOWLAN_DATA_DIR", SOWLAN_BINARY_DIR, 1);
    return true;
  }();
  (void)done;
}

void press_and_release(HoanaEngine* engine, std::uint32_t keysym) {
  hoana_reply_free(hoana_engine_key(engine, keysym, 0, 0));
  hoana_reply_free(hoana_engine_key(engine, keysym, 0, kRelease));
}

void BM_EngineKey(benchmark::State& state) {
  if (!have_dictionaries()) {
    state.SkipWithError("no dictionaries built");
    return;
  }
  use_temporary_home();
  HoanaRuntime* runtime = hoana_runtime_new();
  HoanaEngine* engine = hoana_engine_new(runtime);
  // The first key installs the dictionaries; it is not what is measured.
  press_and_release(engine, kLetters[0]);
  press_and_release(engine, kEscape);
  std::size_t i = 0;
  for (auto _ : state) {
    press_and_release(engine, static_cast<std::uint32_t>(kLetters[i]));
    if (++i == kLetters.size()) {
      state.PauseTiming();
      press_and_release(engine, kEscape);
      i = 0;
      state.ResumeTiming();
    }
  }
  hoana_engine_free(engine);
  hoana_runtime_free(runtime);
}
BENCHMARK(BM_EngineKey)->Unit(benchmark::kMicrosecond);

// The in-process Fcitx5 with the addon linked in, on the build tree's files.
std::unique_ptr<fcitx::hoana::Host> make_host() {
  use_temporary_home();
  static fcitx::hoana::EngineFactory factory;
  static fcitx::StaticAddonRegistry registry{{"sowlan", &factory}};
  fcitx::hoana::HostOptions options;
  options.addon_dir = SOWLAN_FCITX5_ADDON_DIR;
  options.data_dirs = {SOWLAN_FCITX5_STATIC_DIR, std::string(SOWLAN_FCITX5_TREE) + "/share/fcitx5"};
  options.static_addons = &registry;
  return std::make_unique<fcitx::hoana::Host>(options);
}

// The texts a panel reads to draw the page: each word's and each label's.
std::size_t read_page(fcitx::InputContext& context) {
  const auto list = context.inputPanel().candidateList();
  if (!list) return 0;
  std::size_t bytes = 0;
  for (int i = 0; i < list->size(); ++i) {
    bytes += list->candidate(i).text().toString().size();
    bytes += list->label(i).toString().size();
  }
  return bytes;
}

void type_letters(benchmark::State& state, fcitx::hoana::Host& host, bool draw = false) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(host.key(fcitx::Key(static_cast<fcitx::KeySym>(kLetters[i]))));
    if (draw) benchmark::DoNotOptimize(read_page(host.context()));
    if (++i == kLetters.size()) {
      state.PauseTiming();
      host.key(fcitx::Key(FcitxKey_Escape));
      i = 0;
      state.ResumeTiming();
    }
  }
}

// A host whose first key went to sowlan and installed the dictionaries; null when skipped.
std::unique_ptr<fcitx::hoana::Host> typing_host(benchmark::State& state) {
  if (!have_dictionaries()) {
    state.SkipWithError("no dictionaries built");
    return nullptr;
  }
  auto host = make_host();
  if (!host->key(fcitx::Key(static_cast<fcitx::KeySym>(kLetters[0])))) {
    state.SkipWithError("sowlan did not take the first key");
    return nullptr;
  }
  host->key(fcitx::Key(FcitxKey_Escape));
  return host;
}

void BM_Fcitx5Key(benchmark::State& state) {
  if (const auto host = typing_host(state)) type_letters(state, *host);
}
BENCHMARK(BM_Fcitx5Key)->Unit(benchmark::kMicrosecond);

void BM_Fcitx5KeyDrawn(benchmark::State& state) {
  if (const auto host = typing_host(state)) type_letters(state, *host, true);
}
BENCHMARK(BM_Fcitx5KeyDrawn)->Unit(benchmark::kMicrosecond);

void BM_Fcitx5Dispatch(benchmark::State& state) {
  const auto host = make_host();
  host->instance().setCurrentInputMethod(&host->context(), "keyboard-us", true);
  if (host->instance().inputMethod(&host->context()) != "keyboard-us") {
    state.SkipWithError("the test input method did not take the context");
    return;
  }
  // The test input method writes every key to the log at the info level.
  fcitx::Log::setLogRule("default=3");
  type_letters(state, *host);
  fcitx::Log::setLogRule("default=4");
}
BENCHMARK(BM_Fcitx5Dispatch)->Unit(benchmark::kMicrosecond);

}  // namespace
