// Everyday sentences typed through the C interface as the Fcitx5 addon drives it: a runtime and
// an engine from hoana.h over the shipped dictionaries, the user's stores open in a temporary
// HOME, each sentence typed continuously (letters and tone digits, or letters alone) and
// committed with Space. Every key is a press and a release whose reply items are all read; each
// key is timed alone, and the case reports the per-key quantiles and the process's peak RSS.
//
// The dictionaries are read from $SOWLAN_DATA_DIR/dictionaries when that is set, else from the
// build tree's "dictionaries" folder; without them every case is skipped with a message.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/key_times.h"
#include "bench/shipped_dictionaries.h"
#include "bench/temporary_home.h"
#include "linux/ffi/hoana.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kRelease = 1u << 30;
constexpr std::uint32_t kSpace = 0x20;
constexpr std::uint32_t kEscape = 0xFF1B;
// Space commits the first candidate; a sentence the list splits takes a few.
constexpr int kMostSpaces = 8;

constexpr const char* kSentences[] = {
    "gua2 kin1-a2-jit8 beh4 khi3 tai5-pak4 tsiah8-png7",
    "kin1-a2-jit8 thinn1-khi3 tsin1 ho2",
    "i1 tsit8-ma2 ti7 hak8-hau7 thak8-tsheh4",
    "tshiann2 li2 lai5 gun2 tau1 lim1 te5",
    "gua2 ai3 tshut4-khi3 tshit4-tho5",
    "lan2 tsit8 king1 tiam3 tsin1 tua7",
};

// The keys of a reading typed continuously: no blanks or hyphens, tone digits kept or left out.
std::string continuous(std::string_view reading, bool toned) {
  std::string keys;
  for (const char c : reading) {
    if (c == ' ' || c == '-') continue;
    if (!toned && c >= '0' && c <= '9') continue;
    keys += c;
  }
  return keys;
}

// A temporary HOME and XDG folders, so that the runtime's settings and stores are the bench's
// own; the dictionaries as the benchmarks find them.
void use_private_directories() {
  const fs::path& home = hoana::bench::temporary_home("hoana-sentence-bench");
  for (const char* sub : {"config", "data", "cache", "state", "runtime"}) {
    fs::create_directories(home / sub);
  }
  fs::permissions(home / "runtime", fs::perms::owner_all);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
  const char* data = std::getenv("SOWLAN_DATA_DIR");
  if (data == nullptr || *data == '\0') ::setenv("SOWLAN_DATA_DIR", SOWLAN_BINARY_DIR, 1);
}

bool dictionaries_present() {
  return fs::exists(hoana::bench::shipped_dictionaries_dir() / "dictionary.fst");
}

// Reads every item as the addon does; answers whether a composition is left.
bool read_reply(const HoanaReply* reply, bool composing, std::size_t& bytes) {
  for (std::size_t item = 0; item < hoana_reply_count(reply); ++item) {
    const std::uint32_t kind = hoana_reply_kind(reply, item);
    const char* text = hoana_reply_text(reply, item);
    bytes += std::strlen(text) + kind;
    if (kind == HOANA_REPLY_PREEDIT) composing = *text != '\0';
    if (kind == HOANA_REPLY_HIDE_PREEDIT) composing = false;
    for (std::size_t i = 0; i < hoana_reply_table_count(reply, item); ++i) {
      bytes += std::strlen(hoana_reply_table_candidate(reply, item, i));
    }
    for (std::size_t i = 0; i < hoana_reply_table_label_count(reply, item); ++i) {
      bytes += std::strlen(hoana_reply_table_label(reply, item, i));
    }
  }
  return composing;
}

class Typist {
 public:
  Typist() : runtime_(hoana_runtime_new()), engine_(hoana_engine_new(runtime_)) {}
  ~Typist() {
    hoana_engine_free(engine_);
    hoana_runtime_free(runtime_);
  }
  Typist(const Typist&) = delete;
  Typist& operator=(const Typist&) = delete;

  // A press and a release, both replies read; the time of the whole key.
  std::chrono::nanoseconds key(std::uint32_t keysym) {
    const auto start = Clock::now();
    HoanaReply* press = hoana_engine_key(engine_, keysym, 0, 0);
    composing_ = read_reply(press, composing_, bytes_);
    hoana_reply_free(press);
    HoanaReply* release = hoana_engine_key(engine_, keysym, 0, kRelease);
    composing_ = read_reply(release, composing_, bytes_);
    hoana_reply_free(release);
    return Clock::now() - start;
  }

  // One sentence from idle to committed, every key's time added to `times`.
  void sentence(const std::string& keys, hoana::bench::KeyTimes& times) {
    for (const char c : keys) times.push_back(key(static_cast<unsigned char>(c)));
    for (int i = 0; i < kMostSpaces && composing_; ++i) times.push_back(key(kSpace));
    if (composing_) key(kEscape);
    composing_ = false;
  }

  std::size_t bytes() const { return bytes_; }

 private:
  HoanaRuntime* runtime_;
  HoanaEngine* engine_;
  bool composing_ = false;
  std::size_t bytes_ = 0;
};

// One typist for the process: its runtime opens the stores in the background, so the first
// round of sentences, untimed, waits for them and leaves their learning in them.
Typist* typist() {
  static Typist* const instance = [] {
    use_private_directories();
    if (!dictionaries_present()) return static_cast<Typist*>(nullptr);
    auto* made = new Typist();
    // The first key installs the dictionaries; the checks and marks that follow run while the
    // process is idle, as in a typist's first pause. Typed on back to back from that key, one
    // core leaves them to the end, and every key meanwhile maps 64 KiB a fault.
    made->key('t');
    made->key(kEscape);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    hoana::bench::KeyTimes ignored;
    for (int round = 0; round < 3; ++round) {
      for (const bool toned : {true, false}) {
        for (const char* reading : kSentences) made->sentence(continuous(reading, toned), ignored);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return made;
  }();
  return instance;
}

void sentences(benchmark::State& state, bool toned) {
  Typist* const typing = typist();
  if (typing == nullptr) {
    state.SkipWithError("no dictionaries installed");
    return;
  }
  std::vector<std::string> all;
  for (const char* reading : kSentences) all.push_back(continuous(reading, toned));
  hoana::bench::KeyTimes times;
  for (auto _ : state) {
    const std::size_t before = times.size();
    for (const std::string& keys : all) typing->sentence(keys, times);
    std::chrono::nanoseconds sum{};
    for (std::size_t i = before; i < times.size(); ++i) sum += times[i];
    state.SetIterationTime(std::chrono::duration<double>(sum).count());
  }
  benchmark::DoNotOptimize(typing->bytes());
  hoana::bench::report_key_times(state, times);
}

void toned(benchmark::State& state) { sentences(state, true); }
void toneless(benchmark::State& state) { sentences(state, false); }

}  // namespace

BENCHMARK(toned)->Name("Sentences/toned")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(toneless)->Name("Sentences/toneless")->UseManualTime()->Unit(benchmark::kMicrosecond);
