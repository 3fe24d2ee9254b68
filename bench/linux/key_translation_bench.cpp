// Cost of turning one X key event into a key snapshot: every key press pays it first.
#include <benchmark/benchmark.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <array>

#include "linux/platform/key_translation.h"

namespace {

using hoana::linux_platform::key_translation::RawKey;

// A mix of letters, a digit with its virtual key, a control key, an arrow and a keysym outside
// Latin-1, so every step of the translation is exercised.
constexpr std::array<RawKey, 8> kKeys = {{
    {XKB_KEY_t, 28, 0},
    {XKB_KEY_s, 39, 0},
    {XKB_KEY_8, 17, 0},
    {XKB_KEY_A, 38, 1},
    {XKB_KEY_Return, 36, 0},
    {XKB_KEY_Left, 113, 0},
    {0x01000301, 0, 0},
    {XKB_KEY_KP_5, 84, 0},
}};

void BM_KeyTranslation(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    auto snapshot = hoana::linux_platform::key_translation::snapshot(kKeys[i]);
    benchmark::DoNotOptimize(snapshot);
    i = (i + 1) % kKeys.size();
  }
}
BENCHMARK(BM_KeyTranslation);

}  // namespace
