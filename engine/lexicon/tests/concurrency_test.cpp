#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/lexicon/api.h"
#include "engine/lexicon/handle.h"
#include "engine/lexicon/tests/service_fixture.h"

namespace hoana::lexicon {
namespace {

using testing::ids_of;
using testing::reading_search;
using Ids = std::vector<std::int64_t>;

// Queries on several threads while the main thread swaps the installed set back and forth and
// tries installs that fail: every answer comes whole from one of the two sets, never fails,
// never reads a set that was released under it.
TEST(LexiconConcurrency, QueriesDuringRepeatedInstalls) {
  testing::install("a");
  const Ids rows_a = {2, 1, 9, 4, 8, 3};
  const Ids rows_b = {1};
  const auto broken = testing::install_request(testing::set_dir("a"));

  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::atomic<long> queries{0};
  const auto reader = [&] {
    long mine = 0;
    while (!stop.load(std::memory_order_relaxed) || mine == 0) {
      const auto rows = api::search_with_sources(reading_search("tsiann", 10, 0x7));
      if (!rows || (ids_of(*rows) != rows_a && ids_of(*rows) != rows_b)) ++bad;
      const auto hits = api::lookup_associations("食", "tsia̍h", 10, 0xFFFFFFFF);
      if (!hits || (hits->size() != 3 && !hits->empty())) ++bad;
      // A composing step reads several readers under one read lock: they belong together.
      const auto same_set = handle::with_state([](const handle::EngineState& s) {
        return s.syllables.has_value() == (s.dictionary.record_count() == 9) &&
               (!s.syllables ||
                s.syllables->contains_in(hoana::phonetics::InputMode::Tps, "ㄐㄧㆩ"));
      });
      if (!same_set || !*same_set) ++bad;
      ++mine;
    }
    queries += mine;
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i) threads.emplace_back(reader);

  // Failures are counted, not asserted, while the readers run: an assertion here would leave
  // joinable threads behind and abort the process instead of reporting.
  int failed_installs = 0;
  int accepted_broken_installs = 0;
  for (int round = 0; round < 40; ++round) {
    if (!api::install(testing::install_request(testing::set_dir(round % 2 ? "a" : "b")))) {
      ++failed_installs;
    }
    auto missing = broken;
    missing.set_association_bin_path(testing::set_dir("a") / "missing.bin");
    if (api::install(missing)) ++accepted_broken_installs;
    std::this_thread::yield();
  }
  stop = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(failed_installs, 0);
  EXPECT_EQ(accepted_broken_installs, 0);
  EXPECT_EQ(bad.load(), 0);
  EXPECT_GE(queries.load(), 6);
}

}  // namespace
}  // namespace hoana::lexicon
