// ExportBackup and ImportBackup of a full store set: 30000 custom entries, 20000 usage rows and
// 50000 word pairs.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/userdata/bench_stores.h"
#include "engine/userdata/backup.h"
#include "engine/userdata/backup_document.h"

namespace hoana::userdata::bench {
namespace {

constexpr int kCustom = 30000;
constexpr int kFrequency = 20000;
constexpr int kPairs = 50000;

// reading() has the lengths of these two arrays, 16 and 5, written into its arithmetic, so change
// them together. The empty first tone yields a syllable without a digit.
constexpr const char* kSyllables[] = {"ka", "ki", "ku", "ta", "to", "pa", "po",  "sa",
                                      "si", "la", "li", "ma", "bo", "ho", "tsa", "tsi"};
constexpr const char* kTones[] = {"", "2", "3", "5", "7"};

// Three syllables with tone digits, as typed; the import stores them with tone marks.
std::string reading(int i) {
  // The remainder by 16 picks the syllable and the next part the tone: 37 gives "pa" and "3", so
  // "pa3".
  const auto syllable = [](int n) { return std::string(kSyllables[n % 16]) + kTones[n / 16 % 5]; };
  // reading(300) is "bo5-ku2-ki". The sequence starts again after 20480 numbers, fewer than
  // kCustom, so readings alone don't tell the rows apart; han() does.
  return syllable(i) + "-" + syllable(i / 16) + "-" + syllable(i / 256);
}

// Two characters chosen by the base-2000 digits of i, distinct for the first four million numbers.
// They lie between U+4E00 and U+55CF, where UTF-8 always takes three bytes, so no other length is
// handled. U+4E00 becomes E4 B8 80.
std::string han(int i) {
  std::string text;
  for (int n : {i % 2000, (i / 2000) % 2000}) {
    const char32_t c = U'\u4E00' + static_cast<char32_t>(n);
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

// Built on first use and shared by the benchmarks here, so one that wrote to it would change what
// the next one measures.
BenchStores& full_set() {
  static BenchStores* stores = [] {
    auto* made = new BenchStores();
    // One transaction per file: without it SQLite would commit after each INSERT. The values are
    // pasted in unescaped, which works because reading() and han() never produce a quote mark.
    std::string sql = "BEGIN;";
    for (int i = 0; i < kCustom; ++i) {
      sql += "INSERT INTO custom_dictionary (id, roman, hanzi) VALUES ('id" + std::to_string(i) +
             "', '" + reading(i) + "', '" + han(i) + "');";
    }
    made->exec("custom_dictionary.db", sql + "COMMIT;");
    sql = "BEGIN;";
    for (int i = 0; i < kFrequency; ++i) {
      sql += "INSERT INTO user_frequency (word, tl, count) VALUES ('" + han(i) + "', '" +
             reading(i) + "', " + std::to_string(1 + i % 331) + ");";
    }
    made->exec("user_frequency.db", sql + "COMMIT;");
    sql = "BEGIN;";
    // The previous words cycle through 5000, so each gets ten followers: number 12003 pairs word
    // 2003 with word 12003. Counts run from 1 to 17.
    for (int i = 0; i < kPairs; ++i) {
      sql +=
          "INSERT INTO user_association (prev_word, prev_tl, next_word, next_tl, count) "
          "VALUES ('" +
          han(i % 5000) + "', '" + reading(i % 5000) + "', '" + han(i) + "', '" + reading(i) +
          "', " + std::to_string(1 + i % 17) + ");";
    }
    made->exec("user_association.db", sql + "COMMIT;");
    return made;
  }();
  return *stores;
}

void BM_ExportBackup(benchmark::State& state) {
  BenchStores& stores = full_set();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto document = backup::export_backup(stores.stores(), "linux", "0.1.0", 1714552200);
    if (!document) state.SkipWithError(document.error().describe().c_str());
    bytes = document ? document->size() : 0;
    benchmark::DoNotOptimize(document);
  }
  state.counters["document_bytes"] = static_cast<double>(bytes);
}

void BM_ImportBackupIntoEmptyStores(benchmark::State& state) {
  // Exported once before the loop, so the timing holds the import alone.
  auto document = backup::export_backup(full_set().stores(), "linux", "0.1.0", 0);
  if (!document) {
    state.SkipWithError(document.error().describe().c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration needs its own empty set, since a second import into the same one would meet
    // the rows of the first. Creating and opening it is untimed.
    auto empty = std::make_unique<BenchStores>();
    state.ResumeTiming();
    auto counts = backup::import_backup(empty->stores(), *document);
    if (!counts) {
      state.SkipWithError(counts.error().describe().c_str());
      break;
    }
    state.counters["custom"] = static_cast<double>(counts->custom_dictionary);
    state.counters["frequency"] = static_cast<double>(counts->frequency);
    state.counters["association"] = static_cast<double>(counts->association);
    state.PauseTiming();
    // Destroyed while the clock is stopped, because the destructor closes the stores and deletes
    // their directory.
    empty.reset();
    state.ResumeTiming();
  }
}

// The reading of the document alone, before any store is written.
void BM_ReadDocument(benchmark::State& state) {
  auto document = backup::export_backup(full_set().stores(), "linux", "0.1.0", 0);
  if (!document) {
    state.SkipWithError(document.error().describe().c_str());
    return;
  }
  for (auto _ : state) {
    auto read = backup::read_document(*document);
    if (!read) state.SkipWithError(read.error().describe().c_str());
    benchmark::DoNotOptimize(read);
  }
}

BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);
// Counts the CPU time of the whole process, so work done on other threads is included and not only
// the caller's.
BENCHMARK(BM_ExportBackup)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ImportBackupIntoEmptyStores)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace hoana::userdata::bench
