// The install of the shipped dictionaries: what the key that installs them waits for, and the
// whole of it with the checks and the marks that follow on the lexicon's thread.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/shipped_dictionaries.h"
#include "engine/lexicon/handle.h"

namespace {

namespace handle = hoana::lexicon::handle;

hoana::lexicon::paths::LexiconPaths shipped() {
  const auto dir = hoana::bench::shipped_dictionaries_dir();
  hoana::lexicon::paths::LexiconPaths paths;
  paths.trie = dir / "dictionary.fst";
  paths.dictionary_bin = dir / "dictionary.bin";
  paths.association_bin = dir / "association.bin";
  paths.syllable_inventory = dir / "syllables.fst";
  return paths;
}

void install(benchmark::State& state, bool with_checks) {
  const auto paths = shipped();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!handle::EngineHandle::install(paths)) {
      state.SkipWithError("the shipped dictionaries did not install");
      return;
    }
    if (with_checks) handle::STATE().wait_after_install();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!with_checks) handle::STATE().wait_after_install();
  }
}

void waited_for(benchmark::State& state) { install(state, false); }
void with_checks(benchmark::State& state) { install(state, true); }

}  // namespace

BENCHMARK(waited_for)
    ->Name("DictionaryInstall/waited_for")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(with_checks)
    ->Name("DictionaryInstall/with_checks")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
