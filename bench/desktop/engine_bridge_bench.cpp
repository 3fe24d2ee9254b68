// What the desktop layer adds to the engine: a phonetics question straight into the entry and
// through the bridge, and "tsiahpng" typed letter by letter with a candidate fetch after each
// key, through the composing manager and as pre-encoded requests into the entry.
//
// The typing cases read the shipped dictionaries from $SOWLAN_DATA_DIR/dictionaries when that
// is set, else from the build tree's "dictionaries" folder; without them they are skipped.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/shipped_dictionaries.h"
#include "desktop/core/composing/coordinator.h"
#include "desktop/core/engine/app_config.h"
#include "desktop/core/engine/dictionary_artifacts.h"
#include "desktop/core/engine/dictionary_version.h"
#include "desktop/core/engine/lexicon.h"
#include "desktop/core/engine/phonetics.h"
#include "desktop/core/settings/engine_settings.h"
#include "engine/dispatch/dispatch.h"
#include "protos/envelope.pb.h"

namespace {

namespace desktop = hoana::desktop_core;
namespace proto = hoana::engine;

constexpr std::string_view kKeys = "tsiahpng";

bool installed() {
  static const bool ok = [] {
    const auto artifacts = desktop::dictionary_artifacts::DictionaryArtifacts::locate(
        hoana::bench::shipped_dictionaries_dir());
    if (!artifacts) return false;
    return desktop::engine::lexicon::install(*artifacts,
                                             desktop::dictionary_artifacts::dictionary_version(
                                                 desktop::dictionary_artifacts::kProgramVersion))
        .has_value();
  }();
  return ok;
}

void BM_EntryBare(benchmark::State& state) {
  proto::Request request;
  request.set_id(1);
  request.mutable_phonetics()->mutable_is_attaching_punctuation()->set_text(",");
  const std::string bytes = request.SerializeAsString();
  for (auto _ : state) benchmark::DoNotOptimize(hoana::dispatch::process_request(bytes));
}

void BM_BridgeRoundtrip(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(desktop::engine::phonetics::is_attaching_punctuation(","));
  }
}

// Through the coordinator's manager: one reset, then per key an append and a fetch.
void BM_TypeAndFetch(benchmark::State& state) {
  if (!installed()) {
    state.SkipWithError("no dictionaries");
    return;
  }
  auto coordinator = desktop::composing::coordinator::ComposingSessionCoordinator::for_desktop(
      std::make_shared<desktop::settings::StaticSettingsProvider>(
          desktop::settings::SettingsDocument()));
  auto& manager = coordinator.claim(desktop::composing::coordinator::ContextToken{1});
  struct Ignore final : desktop::composing::ComposingEffectExecutor {
    void execute(const desktop::engine::transition::Effect&) override {}
  } executor;
  for (auto _ : state) {
    manager.cancel_composition(executor);
    for (char key : kKeys) {
      manager.append(std::string_view(&key, 1), executor);
      benchmark::DoNotOptimize(manager.fetch_candidates());
    }
  }
  if (manager.raw_input() != kKeys) state.SkipWithError("not typed");
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(kKeys.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same keys as pre-encoded requests into the entry, each answer decoded: the engine's own
// keystroke time.
void BM_EngineTypeAndFetch(benchmark::State& state) {
  if (!installed()) {
    state.SkipWithError("no dictionaries");
    return;
  }
  const desktop::settings::engine_settings::EngineSettings settings;
  const proto::AppConfig config = desktop::engine::bridge::app_config(settings);
  const auto encoded = [&](auto fill, bool with_config) {
    proto::Request request;
    request.set_id(1);
    request.set_generation(7);
    if (with_config) *request.mutable_config_snapshot() = config;
    fill(*request.mutable_composing());
    return request.SerializeAsString();
  };
  const std::string reset = encoded([](proto::ComposingRequest& r) { r.mutable_reset(); }, false);
  const std::string fetch = encoded(
      [&](proto::ComposingRequest& r) {
        auto* f = r.mutable_fetch_at_pos();
        f->set_now_ms(1700000000000);
        f->set_literal_roman_candidate_disabled(!settings.literal_roman_candidate);
        f->set_custom_dictionary_disabled(!settings.custom_dictionary);
        *f->mutable_toggles() = settings.dictionary_sources.to_toggles();
      },
      true);
  std::vector<std::string> appends;
  for (char key : kKeys) {
    appends.push_back(encoded(
        [key](proto::ComposingRequest& r) { r.mutable_append()->set_char_(std::string(1, key)); },
        true));
  }
  proto::Response response;
  for (auto _ : state) {
    response.ParseFromString(hoana::dispatch::process_request(reset));
    for (const std::string& append : appends) {
      response.ParseFromString(hoana::dispatch::process_request(append));
      response.ParseFromString(hoana::dispatch::process_request(fetch));
      benchmark::DoNotOptimize(response);
    }
  }
  if (response.composing().preedit().raw_input() != kKeys) state.SkipWithError("not typed");
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(kKeys.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_EntryBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgeRoundtrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineTypeAndFetch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeAndFetch)->Unit(benchmark::kMicrosecond);
