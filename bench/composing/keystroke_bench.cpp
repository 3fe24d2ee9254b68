// One phonetic-symbol key through the engine's entry (encode, call, decode) on the shipped
// dictionaries: the tone mark that closes the last syllable and converts the buffer again.
//
// The dictionaries are read from $SOWLAN_DATA_DIR/dictionaries when that is set, else from the
// build tree's "dictionaries" folder; without them every case is skipped with a message.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/shipped_dictionaries.h"
#include "engine/dispatch/dispatch.h"
#include "engine/lexicon/handle.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"
#include "protos/envelope.pb.h"

namespace {

bool installed() {
  static const bool ok = [] {
    const std::filesystem::path dir = hoana::bench::shipped_dictionaries_dir();
    hoana::lexicon::paths::LexiconPaths paths;
    paths.trie = dir / "dictionary.fst";
    paths.dictionary_bin = dir / "dictionary.bin";
    paths.association_bin = dir / "association.bin";
    paths.syllable_inventory = dir / "syllables.fst";
    return hoana::lexicon::handle::EngineHandle::install(paths).has_value();
  }();
  return ok;
}

std::string request_bytes(void (*fill)(hoana::engine::ComposingRequest&, const std::string&),
                          const std::string& key) {
  hoana::engine::Request request;
  request.set_generation(1);
  request.mutable_config_snapshot()->set_input_mode("tps");
  request.mutable_config_snapshot()->mutable_hanji_conversion();
  fill(*request.mutable_composing(), key);
  return request.SerializeAsString();
}

std::string tps_key(const std::string& key) {
  return request_bytes([](hoana::engine::ComposingRequest& r,
                          const std::string& k) { r.mutable_tps_key()->set_key(k); },
                       key);
}

std::string send(const std::string& bytes) { return hoana::dispatch::process_request(bytes); }

// Types every key but the last once; each iteration sends the last and takes it back.
void closing_key(benchmark::State& state, const std::string& keys) {
  if (!installed()) {
    state.SkipWithError("no dictionaries");
    return;
  }
  std::vector<std::string> symbols;
  for (auto [cp, offset, length] : hoana::phonetics::unicode::code_points(keys)) {
    symbols.emplace_back(keys.substr(offset, length));
  }
  send(request_bytes(
      [](hoana::engine::ComposingRequest& r, const std::string&) { r.mutable_reset(); }, ""));
  for (std::size_t i = 0; i + 1 < symbols.size(); ++i) send(tps_key(symbols[i]));
  const std::string last = tps_key(symbols.back());
  const std::string back = request_bytes(
      [](hoana::engine::ComposingRequest& r, const std::string&) { r.mutable_delete_backward(); },
      "");
  for (auto _ : state) {
    hoana::engine::Response response;
    response.ParseFromString(send(last));
    benchmark::DoNotOptimize(response);
    state.PauseTiming();
    send(back);
    state.ResumeTiming();
  }
}

void tps_closing_ambiguous(benchmark::State& state) { closing_key(state, "ㄐㄧㄚㄏ˙ㄅㆭ˫"); }

// A sentence of 20 syllables in symbols, as the keyboard types them (˙ for the dot above).
std::string twenty_syllables() {
  std::string symbols = hoana::phonetics::tps::tps_num_from_tl(
      "guá kin-á-ji̍t beh khì Tâi-pak tsia̍h-pn̄g koh beh khì bué tsi̍t-kuá mi̍h-kiānn tńg-lâi");
  for (std::size_t at = symbols.find("\xCC\x87"); at != std::string::npos;
       at = symbols.find("\xCC\x87", at + 2)) {
    symbols.replace(at, 2, "\xCB\x99");
  }
  return symbols;
}

void tps_closing_20_syllables(benchmark::State& state) { closing_key(state, twenty_syllables()); }

}  // namespace

BENCHMARK(tps_closing_ambiguous)
    ->Name("Keystroke/tps_closing_ambiguous")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(tps_closing_20_syllables)
    ->Name("Keystroke/tps_closing_20_syllables")
    ->Unit(benchmark::kMicrosecond);
