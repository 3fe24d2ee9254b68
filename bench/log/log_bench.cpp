// With no sink installed a record must cost about one atomic load: compare the two cases.
#include <benchmark/benchmark.h>

#include "engine/log/log.h"

namespace {

void BM_LogNoSink(benchmark::State& state) {
  std::string store = "user_frequency";
  for (auto _ : state) {
    hoana::log::warn("storage", "storage.write_dropped", "store", store, "queued", 256);
  }
}
BENCHMARK(BM_LogNoSink);

void BM_LogWithSink(benchmark::State& state) {
  struct Null : hoana::log::Sink {
    void write(const hoana::log::Record& r) override { benchmark::DoNotOptimize(r.fields.size()); }
  };
  hoana::log::set_sink(std::make_shared<Null>());
  std::string store = "user_frequency";
  for (auto _ : state) {
    hoana::log::warn("storage", "storage.write_dropped", "store", store, "queued", 256);
  }
  hoana::log::set_sink(nullptr);
}
BENCHMARK(BM_LogWithSink);

}  // namespace
