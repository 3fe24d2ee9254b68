// The per-key times of a typing benchmark and what it reports of them: the quantiles of one key,
// the keys typed an iteration and the process's peak resident set.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace hoana::bench {

// Elapsed time of every key, in the order sent.
using KeyTimes = std::vector<std::chrono::nanoseconds>;

inline double quantile_us(KeyTimes times, double q) {
  if (times.empty()) return 0.0;
  const std::size_t at =
      std::min(times.size() - 1, static_cast<std::size_t>(q * static_cast<double>(times.size())));
  std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(at), times.end());
  return static_cast<double>(times[at].count()) / 1000.0;
}

// VmHWM, in MiB.
inline double peak_rss_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0.0;
}

inline void report_key_times(benchmark::State& state, const KeyTimes& times) {
  state.counters["p50_us"] = quantile_us(times, 0.50);
  state.counters["p90_us"] = quantile_us(times, 0.90);
  state.counters["p99_us"] = quantile_us(times, 0.99);
  state.counters["max_us"] = quantile_us(times, 1.0);
  state.counters["keys"] =
      static_cast<double>(times.size()) / static_cast<double>(state.iterations());
  state.counters["peak_rss_mb"] = peak_rss_mb();
}

}  // namespace hoana::bench
