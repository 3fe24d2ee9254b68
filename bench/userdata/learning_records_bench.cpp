// ListLearningRecords pages over a full usage table (20000 rows).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/userdata/bench_stores.h"
#include "engine/userdata/learning_records.h"

namespace hoana::userdata::bench {
namespace {

using learning_records::LearningRecordKind;
using learning_records::LearningRecordOrder;

constexpr int kRows = 20000;

// The table is built on the first call and then shared by each benchmark here, so a benchmark that
// wrote to it would change what later ones measure. The stores are never deleted and live until
// the process ends.
BenchStores& full_usage_table() {
  static BenchStores* stores = [] {
    auto* made = new BenchStores();
    std::string sql = "BEGIN;";
    for (int i = 0; i < kRows; ++i) {
      // Row 1000, for example, gets tl 'su3', count 8 and a last_used of 1700037000. Later rows
      // are each 37 seconds newer, so recency follows insertion order while counts repeat every
      // 331 rows.
      sql += "INSERT INTO user_frequency (word, tl, count, last_used) VALUES ('詞" +
             std::to_string(i) + "', 'su" + std::to_string(i % 997) + "', " +
             std::to_string(1 + i % 331) + ", datetime(1700000000 + " + std::to_string(i * 37) +
             ", 'unixepoch'));";
    }
    made->exec("user_frequency.db", sql + "COMMIT;");
    return made;
  }();
  return *stores;
}

void list_page(benchmark::State& state, std::string_view filter, LearningRecordOrder order) {
  BenchStores& stores = full_usage_table();
  const auto offset = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) {
    auto page = learning_records::list(stores.stores(), LearningRecordKind::Frequency, filter, 20,
                                       offset, order);
    // An empty page counts as a failure too, so a listing that finds nothing cannot pass for a
    // fast one.
    if (!page || page->records_size() == 0) state.SkipWithError("listing failed");
    benchmark::DoNotOptimize(page);
  }
}

void BM_ListMostUsed(benchmark::State& state) {
  list_page(state, "", LearningRecordOrder::MostUsed);
}
void BM_ListMostRecent(benchmark::State& state) {
  list_page(state, "", LearningRecordOrder::MostRecent);
}
void BM_ListFiltered(benchmark::State& state) {
  list_page(state, "su12", LearningRecordOrder::MostUsed);
}

// Process CPU time also includes work done on threads other than the benchmark's own.
BENCHMARK(BM_ListMostUsed)
    ->MeasureProcessCPUTime()
    ->Arg(0)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);
// Offset 19980 is the start of the last full page of 20.
BENCHMARK(BM_ListMostRecent)->Arg(0)->Arg(19980)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFiltered)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hoana::userdata::bench
