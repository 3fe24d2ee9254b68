// The typing path's costs on the user stores: queueing a write on the caller's thread, the
// worker's rate of record jobs, reads at the stores' full sizes, and one pruning job.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "engine/userdata/association.h"
#include "engine/userdata/frequency.h"
#include "engine/userdata/learned_phrases.h"
#include "engine/userdata/stores.h"

namespace {

using namespace hoana::userdata;

// A private directory for one benchmark, removed afterwards.
class BenchDir {
 public:
  // In memory (/dev/shm) shows the cost without the disk's sync latency.
  explicit BenchDir(bool in_memory = false) {
    const std::filesystem::path base =
        in_memory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / "hoana-userdata-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

constexpr int kFlushEvery = 200;  // below the queue's 256, so that nothing is dropped

std::shared_ptr<const learned_phrases::SearchKeyFunction> search_keys() {
  return std::make_shared<const learned_phrases::SearchKeyFunction>(
      &stores::derive_custom_search_keys);
}

std::string reading(int n) {
  static const char* kSyllables[] = {"tsia̍h", "pn̄g",  "lâng",  "gua", "khì",  "tsit", "ê",
                                     "hó",    "sî",   "kan",   "tâi", "uân",  "ōe",   "bô",
                                     "ū",     "kóng", "siūnn", "tsò", "thâu", "ke"};
  return std::string(kSyllables[n % 20]) + "-" + kSyllables[(n / 20) % 20] + "-" +
         kSyllables[(n / 400) % 20];
}

void BM_RecordOnCallerThread(benchmark::State& state) {
  BenchDir dir;
  frequency::UserFrequencyStore store(dir / "user_frequency.db", database::JournalMode::Wal);
  store.database().open_blocking();
  int n = 0;
  for (auto _ : state) {
    store.record("w" + std::to_string(n % 500), "tl");
    if (++n % kFlushEvery == 0) {
      state.PauseTiming();
      store.database().wait_for_queued_writes();
      state.ResumeTiming();
    }
  }
}
// Fixed counts: every 200 pushes wait for the worker, whose commits sync to disk.
BENCHMARK(BM_RecordOnCallerThread)->Iterations(20000);

void BM_LearnPhraseOnCallerThread(benchmark::State& state) {
  BenchDir dir;
  learned_phrases::LearnedPhraseStore store(dir / "learned_phrases.db", database::JournalMode::Wal,
                                            search_keys());
  store.database().open_blocking();
  int n = 0;
  for (auto _ : state) {
    store.learn_phrase("字" + std::to_string(n % 1000), reading(n % 1000));
    if (++n % kFlushEvery == 0) {
      state.PauseTiming();
      store.database().wait_for_queued_writes();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_LearnPhraseOnCallerThread)->Iterations(4000);

void BM_DeriveSearchKeys(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(stores::derive_custom_search_keys(reading(n++)));
}
BENCHMARK(BM_DeriveSearchKeys);

// Record jobs from queue to disk, in WAL with its default synchronous setting.
void BM_WorkerRecordJobs(benchmark::State& state) {
  BenchDir dir(state.range(0) == 1);
  frequency::UserFrequencyStore store(dir / "user_frequency.db", database::JournalMode::Wal);
  store.database().open_blocking();
  int n = 0;
  for (auto _ : state) {
    for (int i = 0; i < kFlushEvery; ++i) store.record("w" + std::to_string(n++ % 5000), "tl");
    store.database().wait_for_queued_writes();
  }
  state.SetItemsProcessed(state.iterations() * kFlushEvery);
}
// Argument 0: the temporary directory's disk; 1: /dev/shm.
BENCHMARK(BM_WorkerRecordJobs)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

// A burst of learning: the worker is held while a queue's worth of writes arrives, then they
// run until the last is committed. Argument 0: usage records; 1: word-pair records.
void BM_WorkerBurstUntilCommitted(benchmark::State& state) {
  constexpr int kBurst = 255;  // with the holding write, the whole queue
  BenchDir dir;
  frequency::UserFrequencyStore usage(dir / "user_frequency.db", database::JournalMode::Wal);
  association::UserAssociationStore pairs(dir / "user_association.db", database::JournalMode::Wal,
                                          {"user_association", 1'000'000'000, 5000, 100});
  database::UserDataDatabase& held = state.range(0) == 0 ? usage.database() : pairs.database();
  held.open_blocking();
  int n = 0;
  for (auto _ : state) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    held.write([released](sqlite::Connection&) -> sqlite::Result<> {
      released.wait();
      return {};
    });
    for (int i = 0; i < kBurst; ++i, ++n) {
      if (state.range(0) == 0) {
        usage.record("w" + std::to_string(n % 5000), "tl");
      } else {
        pairs.record({{"p" + std::to_string(n % 700), "", "n" + std::to_string(n % 13), ""}});
      }
    }
    release.set_value();
    held.wait_for_queued_writes();
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_WorkerBurstUntilCommitted)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

void BM_RowsForWordsFullSize(benchmark::State& state) {
  BenchDir dir;
  frequency::UserFrequencyStore store(dir / "user_frequency.db", database::JournalMode::Wal);
  store.database().open_blocking();
  std::vector<frequency::FrequencyEntry> entries;
  for (int n = 0; n < 20000; ++n) entries.push_back({"w" + std::to_string(n), "tl", n % 37});
  (void)store.import_merge(std::move(entries));
  std::vector<std::string> words;
  for (int n = 0; n < 40; ++n) words.push_back("w" + std::to_string(n * 499));
  for (auto _ : state) {
    auto rows = store.rows_for_words(words);
    if (!rows || rows->size() != 40) state.SkipWithError("unexpected rows");
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_RowsForWordsFullSize)->Unit(benchmark::kMicrosecond);

void BM_RowsFollowingFullSize(benchmark::State& state) {
  BenchDir dir;
  association::UserAssociationStore store(dir / "user_association.db", database::JournalMode::Wal);
  store.database().open_blocking();
  std::vector<association::AssociationRow> rows;
  for (int n = 0; n < 50000; ++n) {
    rows.push_back({"p" + std::to_string(n % 1600), n % 3 ? "tl" : "", "n" + std::to_string(n), "",
                    n % 11 + 1});
  }
  (void)store.import_merge(std::move(rows));
  for (auto _ : state) {
    auto following = store.rows_following("p7", "tl", 30);
    if (!following || following->size() != 30) state.SkipWithError("unexpected rows");
    benchmark::DoNotOptimize(following);
  }
}
BENCHMARK(BM_RowsFollowingFullSize)->Unit(benchmark::kMicrosecond);

// A full table over few words, 2,500 followers each under three readings, asked so that no
// answer is kept: what a key pays when its context word's answer misses.
void BM_RowsFollowingMissManyFollowers(benchmark::State& state) {
  BenchDir dir;
  association::UserAssociationStore store(dir / "user_association.db", database::JournalMode::Wal);
  store.database().open_blocking();
  std::vector<association::AssociationRow> rows;
  const char* const readings[] = {"tl", "", "other"};
  for (int n = 0; n < 50000; ++n) {
    rows.push_back(
        {"p" + std::to_string(n % 20), readings[n % 3], "n" + std::to_string(n), "", n % 11 + 1});
  }
  (void)store.import_merge(std::move(rows));
  std::uint64_t asked = 0;
  for (auto _ : state) {
    // More words and limits than answers are kept: every question is read again.
    const std::uint64_t limit = 30 + asked % 31;
    auto following = store.rows_following("p" + std::to_string(asked / 31 % 20), "tl", limit);
    ++asked;
    if (!following || following->size() != limit) state.SkipWithError("unexpected rows");
    benchmark::DoNotOptimize(following);
  }
}
BENCHMARK(BM_RowsFollowingMissManyFollowers)->Unit(benchmark::kMicrosecond);

void BM_LearnedRowsMatchingFullSize(benchmark::State& state) {
  BenchDir dir;
  learned_phrases::LearnedPhraseStore store(dir / "learned_phrases.db", database::JournalMode::Wal,
                                            search_keys());
  store.database().open_blocking();
  for (int n = 0; n < 2000; ++n) {
    store.learn_phrase("字" + std::to_string(n), reading(n));
    if (n % kFlushEvery == 0) store.database().wait_for_queued_writes();
  }
  store.database().wait_for_queued_writes();
  const auto key = stores::derive_custom_search_keys(reading(7)).front();
  for (auto _ : state) {
    auto found = store.rows_matching(key, 5);
    if (found.empty()) state.SkipWithError("no rows");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_LearnedRowsMatchingFullSize)->Unit(benchmark::kMicrosecond);

// One pruning of the frequency table from 20001 rows: count, then delete 2000 of them.
void BM_PruningJob(benchmark::State& state) {
  BenchDir dir;
  // The refills must not prune: only the measured job does.
  frequency::UserFrequencyStore store(dir / "user_frequency.db", database::JournalMode::Wal,
                                      {"user_frequency", 1'000'000'000, 2000, 100});
  store.database().open_blocking();
  int next = 0;
  auto refill = [&](int rows) {
    std::vector<frequency::FrequencyEntry> entries;
    for (int n = 0; n < rows; ++n) entries.push_back({"w" + std::to_string(next++), "", n % 50});
    (void)store.import_merge(std::move(entries));
  };
  refill(20000);
  const capacity::CapacityLimits limits = capacity::LearningCapacity::frequency();
  using Done = std::expected<void, database::UserDataDatabaseError>;
  for (auto _ : state) {
    state.PauseTiming();
    refill(1);
    state.ResumeTiming();
    auto pruned = store.database().perform([&](sqlite::Connection& writer) -> Done {
      return database::from_sqlite(limits.enforce(writer));
    });
    if (!pruned) state.SkipWithError("pruning failed");
    state.PauseTiming();
    refill(1999);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PruningJob)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
