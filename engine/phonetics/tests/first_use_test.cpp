// Under CTest every test runs in its own process, so the threads here meet the normalisers and
// the Latin decomposition table unbuilt: both are set up from ICU on first use.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/phonetics/unicode.h"

namespace hoana::phonetics {
namespace {

TEST(FirstUseTest, EightThreadsNormaliseAtOnce) {
  constexpr int kThreads = 8;
  std::atomic<int> waiting{kThreads};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) {
      }
      // Half the threads reach the Latin table first, half go through ICU itself.
      bool ok = true;
      for (int round = 0; round < 50; ++round) {
        if ((t + round) % 2 == 0) {
          ok &= unicode::nfd("tsi\u00E2nn") == "tsia\u0302nn";
          ok &= unicode::nfc("tsia\u0302nn") == "tsi\u00E2nn";
        } else {
          ok &= unicode::nfd("\uAC00") == "\u1100\u1161";
          ok &= unicode::nfc("\u1100\u1161") == "\uAC00";
        }
      }
      if (!ok) failures.fetch_add(1);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace hoana::phonetics
