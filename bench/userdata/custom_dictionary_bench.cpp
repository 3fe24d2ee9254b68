// The custom dictionary at the sizes users reach: typing-path lookups and settings pages over
// 1000 and 30000 entries of real readings, CSV imports, and the takeover of a file another
// build wrote. Readings come from the repository's word lists.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/phonetics/custom_search.h"
#include "engine/userdata/custom/custom_dictionary_csv.h"
#include "engine/userdata/custom/custom_dictionary_requests.h"
#include "engine/userdata/custom/custom_dictionary_store.h"
#include "engine/userdata/stores.h"

namespace {

namespace cd = hoana::userdata::custom_dictionary;
namespace csv = hoana::userdata::csv;
using hoana::userdata::database::JournalMode;

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sowlan-bench.XXXXXX").string();
    if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Distinct (reading, word) pairs: the iTaigi list, then the words of the parallel corpus.
const std::string& real_csv(std::size_t count) {
  static std::map<std::size_t, std::string> made;
  if (auto found = made.find(count); found != made.end()) return found->second;
  std::set<std::pair<std::string, std::string>> seen;
  std::string out;
  auto add = [&](const std::string& roman, const std::string& hanji) {
    if (seen.size() >= count || roman.empty() || hanji.empty()) return;
    if (hoana::phonetics::custom_search::derive_custom_search_keys(roman).empty()) return;
    if (!seen.emplace(roman, hanji).second) return;
    out += csv::UserDataCSV::escape(roman) + "," + csv::UserDataCSV::escape(hanji) + "\n";
  };
  std::istringstream itaigi(read_file(SOWLAN_SOURCE_DIR "/data/itaigi/itaigi.csv"));
  std::string line;
  std::getline(itaigi, line);
  while (std::getline(itaigi, line)) {
    const auto fields = csv::UserDataCSV::parse_line(line);
    if (fields.size() >= 7) add(fields[3], fields[6]);
  }
  std::istringstream tailo(read_file(SOWLAN_SOURCE_DIR "/data/icorpus/tailo.txt"));
  std::istringstream hanji(read_file(SOWLAN_SOURCE_DIR "/data/icorpus/hanji.txt"));
  for (std::string t, h; std::getline(tailo, t) && std::getline(hanji, h);) {
    std::istringstream romans(t), words(h);
    for (std::string r, w; romans >> r && words >> w;) add(r, w);
  }
  return made.emplace(count, std::move(out)).first->second;
}

std::unique_ptr<cd::CustomDictionaryStore> open_store(const std::filesystem::path& dir) {
  auto store = std::make_unique<cd::CustomDictionaryStore>(
      dir / "custom_dictionary.db", JournalMode::Wal,
      std::make_shared<const cd::SearchKeyFunction>(
          &hoana::userdata::stores::derive_custom_search_keys));
  store->open_blocking();
  store->finish_takeover();
  return store;
}

// One filled store per size, kept for the whole run.
cd::CustomDictionaryStore& filled(std::size_t entries) {
  struct Filled {
    TempDir dir;
    std::unique_ptr<cd::CustomDictionaryStore> store;
  };
  static std::map<std::size_t, std::unique_ptr<Filled>> stores;
  auto& slot = stores[entries];
  if (!slot) {
    slot = std::make_unique<Filled>();
    slot->store = open_store(slot->dir.path());
    auto rows = csv::CustomDictionaryCSV::decode(real_csv(entries), 30000);
    (void)slot->store->import_until_full(*rows);
  }
  return *slot->store;
}

const char* const kTyped[] = {"s", "si", "sio", "sior", "sioo", "tsiah", "tsiahpng", "tg"};

using Read = std::vector<cd::CustomDictionaryRow> (cd::CustomDictionaryStore::*)(
    const hoana::phonetics::custom_search::CustomSearchKey&, std::int64_t);

// Arguments: the number of entries, the typed text, the limit. With `from_file`, a write
// before each read (untimed) makes the store read the file again, as the first key after any
// change does; without it a repeated keystroke read is answered from what the store kept.
void read_by_key(benchmark::State& state, Read read, bool from_file = false) {
  auto& store = filled(static_cast<std::size_t>(state.range(0)));
  const char* typed = kTyped[state.range(1)];
  const auto key = hoana::phonetics::custom_search::derive_custom_query_key(typed, "tl");
  const auto touched =
      cd::CustomDictionaryRow::with_id("00000000-0000-4000-8000-000000000000", "bench-tik", "擲");
  std::size_t found = 0;
  for (auto _ : state) {
    if (from_file) {
      state.PauseTiming();
      if (!store.upsert(touched)) state.SkipWithError("the write failed");
      state.ResumeTiming();
    }
    auto rows = (store.*read)(*key, state.range(2));
    found = rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.SetLabel(std::string(typed) + " rows=" + std::to_string(found));
}

void BM_KeystrokeRows(benchmark::State& state) {
  read_by_key(state, &cd::CustomDictionaryStore::keystroke_rows);
}
BENCHMARK(BM_KeystrokeRows)
    ->ArgsProduct({{1000, 30000}, {0, 1, 2, 3, 4, 5, 6, 7}, {20}})
    ->Unit(benchmark::kMicrosecond);

void BM_KeystrokeRowsFromFile(benchmark::State& state) {
  read_by_key(state, &cd::CustomDictionaryStore::keystroke_rows, true);
}
BENCHMARK(BM_KeystrokeRowsFromFile)
    ->ArgsProduct({{1000, 30000}, {0, 1, 2, 3, 4, 5, 6, 7}, {20}})
    ->Unit(benchmark::kMicrosecond);

void BM_RowsMatching(benchmark::State& state) {
  read_by_key(state, &cd::CustomDictionaryStore::rows_matching);
}
BENCHMARK(BM_RowsMatching)
    ->ArgsProduct({{30000}, {0, 1, 2, 3, 4, 5, 6}, {100000}})
    ->Unit(benchmark::kMicrosecond);

// A settings page of 50: the first, one deep inside, and a filtered one.
void BM_Page(benchmark::State& state) {
  auto& store = filled(30000);
  const char* filter = state.range(0) == 2 ? "tsi" : "";
  const std::int64_t offset = state.range(0) == 1 ? 20000 : 0;
  for (auto _ : state) {
    hoana::engine::ListCustomEntries request;
    request.set_filter(filter);
    request.set_limit(50);
    request.set_offset(static_cast<std::uint32_t>(offset));
    auto page = hoana::userdata::requests::list_custom_entries(store, request);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_Page)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The whole request: decoding, keys and the batches, into an empty dictionary.
void BM_CsvImport(benchmark::State& state) {
  hoana::engine::ImportCustomCsv request;
  request.set_csv(real_csv(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    TempDir dir;
    auto store = open_store(dir.path());
    const auto start = std::chrono::steady_clock::now();
    auto reply = hoana::userdata::requests::import_custom_csv(*store, request);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!reply || reply->imported() + reply->skipped() != std::uint32_t(state.range(0))) {
      state.SkipWithError(reply ? reply->detail().c_str() : reply.error().describe().c_str());
    }
    if (reply) state.SetLabel("imported=" + std::to_string(reply->imported()));
  }
}
// The worker thread does the writing: its CPU time counts, not only the caller's.
BENCHMARK(BM_CsvImport)
    ->Arg(1000)
    ->Arg(30000)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The last batch of a full import: 500 rows into 29500 entries.
void BM_LastImportBatch(benchmark::State& state) {
  auto rows = *csv::CustomDictionaryCSV::decode(real_csv(30000), 30000);
  const std::vector<cd::CustomDictionaryRow> first(rows.begin(), rows.end() - 500);
  const std::vector<cd::CustomDictionaryRow> last(rows.end() - 500, rows.end());
  for (auto _ : state) {
    state.PauseTiming();
    {
      TempDir dir;
      auto store = open_store(dir.path());
      (void)store->import_until_full(first);
      // The first import's own checkpoint runs after its reply; it is not this batch's work.
      store->database().wait_for_queued_writes();
      state.ResumeTiming();
      (void)store->import_until_full(last);
      state.PauseTiming();
    }  // closing the store copies its journal into the file: not the batch's work either
    state.ResumeTiming();
  }
}
// The worker thread does the writing: its CPU time counts, not only the caller's.
BENCHMARK(BM_LastImportBatch)
    ->MeasureProcessCPUTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// A file of 30000 entries that this build has not taken over, then a second open. Only the
// open is timed: closing the store copies its journal into the file, which is not the open's work.
void BM_Takeover(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<TempDir>();
    {
      auto store = open_store(dir->path());
      (void)store->import_until_full(*csv::CustomDictionaryCSV::decode(real_csv(30000), 30000));
      (void)store->database().perform([](hoana::userdata::sqlite::Connection& writer)
                                          -> std::expected<void, cd::CustomDictionaryError> {
        if (auto reset = writer.exec("PRAGMA application_id = 0; PRAGMA user_version = 3");
            !reset) {
          return std::unexpected(reset.error());
        }
        return {};
      });
    }
    if (state.range(0) == 1) (void)open_store(dir->path());  // the takeover
    state.ResumeTiming();
    auto store = open_store(dir->path());
    benchmark::DoNotOptimize(store);
    state.PauseTiming();
    store.reset();
    dir.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Takeover)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
