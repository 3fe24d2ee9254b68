// Keys through the engine's entry on the shipped dictionaries (encode, call, decode; for
// romanised input also the candidate query the key's refresh asks for), one key timed alone.
//
// The dictionaries are read from $SOWLAN_DATA_DIR/dictionaries when that is set, else from the
// build tree's "dictionaries" folder; without them every case is skipped with a message.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/composing/typing_session.h"
#include "bench/composing/user_data_fill.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"
#include "engine/userdata/handle.h"

namespace {

using hoana::bench::typing::Driver;
using hoana::bench::typing::KeyTimes;
using hoana::bench::typing::Session;
using hoana::bench::typing::Settings;

std::vector<std::string> keys_of(const std::string& text) {
  std::vector<std::string> keys;
  for (auto item : hoana::phonetics::unicode::code_points(text)) {
    keys.emplace_back(text.substr(item.offset, item.length));
  }
  return keys;
}

// Phonetic symbols of a Tâi-lô sentence with tone numbers, as the keyboard types them (˙ for
// the dot above).
std::string symbols(const std::string& tl) {
  std::string out = hoana::phonetics::tps::tps_num_from_tl(tl);
  for (std::size_t at = out.find("\xCC\x87"); at != std::string::npos;
       at = out.find("\xCC\x87", at + 2)) {
    out.replace(at, 2, "\xCB\x99");
  }
  return out;
}

const char* const kTwentyToned =
    "gua2 kin1-a2-jit8 beh4 khi3 tai5-pak4 tsiah8-png7 koh4 beh4 khi3 bue2 tsit8-kua2 "
    "mih8-kiann7 tng2-lai5";

std::string typed(const std::string& tl, bool tones) {
  std::string out;
  for (const char c : tl) {
    if (c == ' ' || c == '-' || (!tones && c >= '0' && c <= '9')) continue;
    out += c;
  }
  return out;
}

// Types every key of `before` once; each iteration sends `key` and takes it back.
// open_list: the key opens the candidate list, so its query is timed with it.
void one_key(benchmark::State& state, Settings settings, const std::string& before,
             const std::string& key, bool open_list = false) {
  if (!hoana::bench::typing::install_dictionaries()) {
    state.SkipWithError("no dictionaries");
    return;
  }
  Driver driver(settings);
  driver.reset();
  for (const std::string& k : keys_of(before)) driver.key(k);
  for (auto _ : state) {
    auto took = driver.key(key);
    if (open_list) took += driver.open_list();
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    benchmark::DoNotOptimize(driver.last());
    state.PauseTiming();
    driver.reset();
    for (const std::string& k : keys_of(before)) driver.key(k);
    state.ResumeTiming();
  }
}

Settings tl() { return {"tl", true, 1}; }
Settings poj() { return {"poj", true, 1}; }
Settings tps() { return {"tps", true, 1}; }

void first_key(benchmark::State& state) { one_key(state, tl(), "", "t"); }
void tone_digit(benchmark::State& state) { one_key(state, tl(), "tsiah8png", "7"); }
void toneless_last(benchmark::State& state) { one_key(state, tl(), "tsiahpn", "g"); }
void poj_last(benchmark::State& state) { one_key(state, poj(), "chiahpn", "g"); }
void twenty_toneless(benchmark::State& state) {
  const std::string all = typed(kTwentyToned, false);
  one_key(state, tl(), all.substr(0, all.size() - 1), all.substr(all.size() - 1));
}
void tps_space(benchmark::State& state) {
  one_key(state, tps(), symbols("gua2 beh4 tsiah8-png7"), " ", true);
}
// The tone mark that closes the last syllable and converts the buffer again.
void tps_closing(benchmark::State& state, const std::string& keys) {
  const std::vector<std::string> all = keys_of(keys);
  std::string before;
  for (std::size_t i = 0; i + 1 < all.size(); ++i) before += all[i];
  one_key(state, tps(), before, all.back());
}
void tps_closing_ambiguous(benchmark::State& state) { tps_closing(state, "ㄐㄧㄚㄏ˙ㄅㆭ˫"); }
void tps_closing_20_syllables(benchmark::State& state) {
  tps_closing(state, symbols(kTwentyToned));
}

// Everyday sentences of 5 to 20 syllables in every mode, from idle to committed.
std::vector<Session> sessions() {
  const std::pair<const char*, const char*> sentences[] = {
      {"vacation", "gua2 kin1-a2-jit8 beh4 khi3 tai5-pak4 tsiah8-png7"},
      {"weather", "kin1-a2-jit8 thinn1-khi3 tsin1 ho2"},
      {"school", "i1 tsit8-ma2 ti7 hak8-hau7 thak8-tsheh4"},
      {"invite", "tshiann2 li2 lai5 gun2 tau1 lim1 te5"},
      {"outing", "gua2 ai3 tshut4-khi3 tshit4-tho5"},
      {"shop", "lan2 tsit8 king1 tiam3 tsin1 tua7"},
  };
  std::vector<Session> out;
  for (const auto& [name, reading] : sentences) {
    out.push_back({std::string("toned/") + name, tl(), typed(reading, true)});
    out.push_back({std::string("toneless/") + name, tl(), typed(reading, false)});
  }
  out.push_back({"toned/twenty", tl(), typed(kTwentyToned, true)});
  out.push_back({"toneless/twenty", tl(), typed(kTwentyToned, false)});
  out.push_back({"poj/eat", poj(), "goa2beh4khi3chiah8png7"});
  out.push_back({"poj/weather", poj(), "kin1a2jit8thinn1khi3chin1ho2"});
  out.push_back({"tps/weather", tps(), symbols("kin1-a2-jit8 thinn1-khi3 tsin1 ho2")});
  out.push_back({"tps/school", tps(), symbols("i1 tsit8-ma2 ti7 hak8-hau7 thak8-tsheh4")});
  out.push_back({"tps/vacation", tps(), symbols("gua2 kin1-a2-jit8 beh4 khi3 tai5-pak4")});
  return out;
}

// Types every session once per iteration; each key is timed alone, after the pause if any. The
// first pass, which meets everything cold, is also reported alone.
void time_sessions(benchmark::State& state, const std::vector<Session>& all,
                   std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
  KeyTimes times;
  std::size_t first_pass = 0;
  for (auto _ : state) {
    const std::size_t before = times.size();
    for (const Session& session : all) hoana::bench::typing::run_session(session, times, pause);
    if (before == 0) first_pass = times.size();
    std::chrono::nanoseconds sum{};
    for (std::size_t i = before; i < times.size(); ++i) sum += times[i];
    state.SetIterationTime(std::chrono::duration<double>(sum).count());
  }
  hoana::bench::report_key_times(state, times);
  const KeyTimes first(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(first_pass));
  state.counters["first_p99_us"] = hoana::bench::quantile_us(first, 0.99);
  state.counters["first_max_us"] = hoana::bench::quantile_us(first, 1.0);
}

void typing_sessions(benchmark::State& state) {
  if (!hoana::bench::typing::install_dictionaries()) {
    state.SkipWithError("no dictionaries");
    return;
  }
  time_sessions(state, sessions());
}

// A typist's pause before every key: what the key touches has gone cold since the last.
constexpr std::chrono::milliseconds kPace(30);

void typing_sessions_paced(benchmark::State& state) {
  if (!hoana::bench::typing::install_dictionaries()) {
    state.SkipWithError("no dictionaries");
    return;
  }
  time_sessions(state, sessions(), kPace);
}

// Opens the stores filled to `size` around the sessions' own words; false (and the state
// skipped) when they do not open.
bool open_stores(benchmark::State& state, const hoana::bench::typing::UserDataSize& size) {
  if (!hoana::bench::typing::install_dictionaries()) {
    state.SkipWithError("no dictionaries");
    return false;
  }
  const std::vector<Session> all = sessions();
  const bool opened = hoana::bench::typing::open_user_data(size, [&] {
    KeyTimes ignored;
    for (const Session& session : all) hoana::bench::typing::run_session(session, ignored);
  });
  if (!opened) state.SkipWithError("the user data did not open");
  return opened;
}

void report_stored(benchmark::State& state) {
  const auto stored = hoana::bench::typing::stored_sizes();
  state.counters["usage_rows"] = static_cast<double>(stored.usage_rows);
  state.counters["pairs"] = static_cast<double>(stored.pairs);
  state.counters["custom_words"] = static_cast<double>(stored.custom_words);
  state.counters["learned_phrases"] = static_cast<double>(stored.learned_phrases);
}

// The same sessions with a typical user's stores open: the sessions' own words among 1000
// usage rows, 500 pairs, 30 custom words and 50 learned phrases. Runs after the dictionary
// cases, which must see no stores.
void typing_sessions_user_data(benchmark::State& state) {
  if (!open_stores(state, {})) return;
  time_sessions(state, sessions());
}

// After a year of learning: every store at its limit, the custom words also under readings
// the sessions do not type. Runs after the typical user's case, whose stores it fills further.
void typing_sessions_full(benchmark::State& state) {
  if (!open_stores(state, hoana::bench::typing::kFullStores)) return;
  time_sessions(state, sessions());
  report_stored(state);
}

void typing_sessions_paced_full(benchmark::State& state) {
  if (!open_stores(state, hoana::bench::typing::kFullStores)) return;
  time_sessions(state, sessions(), kPace);
  report_stored(state);
}

// Closes the stores and opens them again, as a new process finds them; false (and the state
// skipped) when they do not open again.
bool reopen_stores(benchmark::State& state, const std::string& directory) {
  auto& handle = hoana::userdata::handle::UserDataHandle::instance();
  bool reopened = handle.close_for_tests(std::chrono::seconds(30));
  hoana::engine::OpenUserData open;
  open.set_directory(directory);
  reopened = reopened && handle.open(open).has_value();
  if (!reopened) state.SkipWithError("the user data did not open again");
  return reopened;
}

// The full stores as a new session finds them: opened again after the fill, so that the
// sessions meet what a year of use leaves on disk, not the fill's last imports still being
// taken in (TypingSessions/full meets those in its first iteration).
void typing_sessions_full_reopened(benchmark::State& state) {
  if (!open_stores(state, hoana::bench::typing::kFullStores)) return;
  if (!reopen_stores(state, hoana::bench::typing::user_data_directory().string())) return;
  std::this_thread::sleep_for(kPace);
  time_sessions(state, sessions());
  report_stored(state);
}

// The first key after the full stores open, as in a new process: each iteration closes the
// stores, opens them again (untimed), and times the first key of a session and its refresh.
void first_key_full(benchmark::State& state) {
  if (!open_stores(state, hoana::bench::typing::kFullStores)) return;
  const std::string directory = hoana::bench::typing::user_data_directory().string();
  report_stored(state);
  KeyTimes times;
  for (auto _ : state) {
    state.PauseTiming();
    if (!reopen_stores(state, directory)) return;
    Driver driver(tl());
    driver.reset();
    std::this_thread::sleep_for(kPace);
    state.ResumeTiming();
    const auto took = driver.key("t");
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    times.push_back(took);
  }
  hoana::bench::report_key_times(state, times);
}

}  // namespace

BENCHMARK(first_key)->Name("Keystroke/first_t")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(tone_digit)
    ->Name("Keystroke/tsiah8png7_tone_7")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(toneless_last)
    ->Name("Keystroke/tsiahpng_g")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(poj_last)
    ->Name("Keystroke/poj_chiahpng_g")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(twenty_toneless)
    ->Name("Keystroke/toneless_20_syllables_last")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(tps_space)
    ->Name("Keystroke/tps_space_opens_list")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(tps_closing_ambiguous)
    ->Name("Keystroke/tps_closing_ambiguous")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(tps_closing_20_syllables)
    ->Name("Keystroke/tps_closing_20_syllables")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// The dictionary and the reopened full stores type the sessions as many times each, so that
// their percentiles weigh the first, cold pass alike.
constexpr int kSessionRounds = 30;
BENCHMARK(typing_sessions)
    ->Name("TypingSessions/dictionary")
    ->UseManualTime()
    ->Iterations(kSessionRounds)
    ->Unit(benchmark::kMillisecond);
// A paced run is a wait of the pace a key: one iteration of a few hundred keys.
BENCHMARK(typing_sessions_paced)
    ->Name("TypingSessions/paced_dictionary")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(typing_sessions_user_data)
    ->Name("TypingSessions/user_data")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// A fixed count, so that runs compare: the first iteration also meets the fill's commits.
BENCHMARK(typing_sessions_full)
    ->Name("TypingSessions/full")
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(typing_sessions_full_reopened)
    ->Name("TypingSessions/full_reopened")
    ->UseManualTime()
    ->Iterations(kSessionRounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(typing_sessions_paced_full)
    ->Name("TypingSessions/paced_full")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(first_key_full)
    ->Name("TypingSessions/full_first_key")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);
