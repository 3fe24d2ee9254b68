// Under CTest every test runs in its own process, so the threads here meet unbuilt tables.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/phonetics/api.h"
#include "engine/phonetics/case_transform.h"
#include "engine/phonetics/permissive_tone.h"
#include "engine/phonetics/poj.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tone_variations.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/tps_adjust.h"

namespace hoana::phonetics {
namespace {

TEST(FirstUseTest, EightThreadsAtOnce) {
  constexpr int kThreads = 8;
  std::atomic<int> waiting{kThreads};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) {
      }
      // Each thread reaches a different table first.
      bool ok = true;
      for (int round = 0; round < 50; ++round) {
        switch ((t + round) % 6) {
          case 0:
            ok &= syllable::canonicalize_syllable("Chhi\u00E2\u207F") ==
                  syllable::BaseTone{"tshiann", "5"};
            break;
          case 1:
            ok &= case_transform::uppercase_tone_char("\u00F3o", InputMode::Tl) == "\u00D3o";
            ok &= case_transform::lowercase_tone_char("\u00D3\u0358", InputMode::Poj) ==
                  "\u00F3\u0358";
            break;
          case 2:
            ok &= permissive_tone::apply("tsiann5", false) == "tsi\u00E2nn";
            ok &= poj::to_poj("ts", "iann", "5") == "chi\u00E2\u207F";
            break;
          case 3:
            ok &= tps::from_zhuyin("ㄐㄧㆩ ㄍㆦㆻ\u02D9") == "tsiann1-kok8";
            break;
          case 4:
            ok &= tps_adjust::adjust("ㄅ", "ㄏㄚ ").adjusted == "ㄅ";
            ok &= tps_adjust::adjust("\u02CA", "ㄫ").replace_last == "ㆭ";
            break;
          default:
            ok &= api::to_tone_number("tsi\u00E2nn-tsiah") == "tsiann5-tsiah4";
            ok &= tone_variations::build_mode_map(tone_variations::Mode::Tl).size() == 20;
            break;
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
