// The dictionary build reads every source on each run: loading data/ must stay well under a
// second, matching corpus counts to the entries must not dominate it, and the whole build
// must take seconds.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "tools/dictbuild/corpus_index.h"
#include "tools/dictbuild/dictionary_set.h"
#include "tools/dictbuild/source_set.h"

namespace {

const std::filesystem::path kData = std::filesystem::path(SOWLAN_SOURCE_DIR) / "data";

void BM_LoadSources(benchmark::State& state) {
  for (auto _ : state) {
    auto data = hoana::dictbuild::load_sources(kData);
    if (!data) state.SkipWithError(data.error().describe().c_str());
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_LoadSources)->Unit(benchmark::kMillisecond);

void BM_FrequenciesAndDevCandidates(benchmark::State& state) {
  auto data = hoana::dictbuild::load_sources(kData);
  if (!data) {
    state.SkipWithError(data.error().describe().c_str());
    return;
  }
  for (auto _ : state) {
    hoana::dictbuild::FrequencyIndex index(data->corpus);
    std::uint64_t total = 0;
    for (const auto& e : data->entries) total += index.frequency(e.hanji, e.reading);
    auto dev = hoana::dictbuild::dev_candidates(data->corpus, data->entries);
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(dev);
  }
}
BENCHMARK(BM_FrequenciesAndDevCandidates)->Unit(benchmark::kMillisecond);

// The whole dictionary build from loaded sources, the four files in memory; the argument is
// the number of threads deriving keys (0: the tool's own choice).
void BM_BuildDictionarySet(benchmark::State& state) {
  auto data = hoana::dictbuild::load_sources(kData);
  if (!data) {
    state.SkipWithError(data.error().describe().c_str());
    return;
  }
  const hoana::dictbuild::BuildOptions options{0, static_cast<unsigned>(state.range(0))};
  for (auto _ : state) {
    auto set = hoana::dictbuild::build_dictionary_set(*data, kData, options);
    if (!set) state.SkipWithError(set.error().describe().c_str());
    benchmark::DoNotOptimize(set);
  }
}
BENCHMARK(BM_BuildDictionarySet)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
