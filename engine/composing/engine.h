// The composition: idle, or composing with its raw input, nailed segments, conversion and caret;
// and the read-only views the handle and the dispatcher take of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/composing/conversion.h"
#include "engine/composing/intent.h"
#include "engine/composing/nailed_segment.h"
#include "engine/composing/pending_snapshot.h"

namespace hoana::engine {
class AppConfig;
class ComposingResponse;
}  // namespace hoana::engine

namespace hoana::composing::transition {
struct Outcome;
}  // namespace hoana::composing::transition

namespace hoana::composing::api {

struct EngineState {
  std::string raw_input;  // typed since the last nailed segment, exactly as typed
  std::vector<NailedSegment> nailed;
  std::optional<conversion::Conversion> conversion;  // phonetic-symbol input only
  std::size_t caret = 0;                             // byte offset into raw_input
  bool operator==(const EngineState&) const = default;
};

// One commit for the frequency store to count.
struct Usage {
  std::string word;
  std::string tl;
  std::optional<std::string> hanji;
  bool operator==(const Usage&) const = default;
};

// A multi-word phrase for the learned-phrase store.
struct LearnedPhrase {
  std::string hanji;
  std::string roman;
  bool operator==(const LearnedPhrase&) const = default;
};

// The dictionary sources a request converts with: none without Hanji conversion settings, every
// source when they carry no toggles.
std::optional<std::uint32_t> current_source_mask(const engine::AppConfig& config);

class Engine {
 public:
  // Idle.
  Engine() = default;
  explicit Engine(EngineState state) : state_(std::move(state)) {}

  bool is_composing() const { return state_.has_value(); }
  const std::optional<EngineState>& state() const { return state_; }
  std::optional<EngineState>& state() { return state_; }
  void make_idle() { state_.reset(); }

  // The transition with no frequency source; what it would learn is dropped.
  engine::ComposingResponse apply(const Intent& intent, const engine::AppConfig& config);
  // The transition's whole outcome, with what a commit teaches.
  transition::Outcome apply_ranked(const Intent& intent, const engine::AppConfig& config,
                                   conversion::ConversionFrequency* frequency);
  transition::Outcome apply_learning(const Intent& intent, const engine::AppConfig& config);

  // No effects, the preedit of the current state, no candidates, no commit.
  engine::ComposingResponse snapshot(const engine::AppConfig& config) const;
  // The same for an idle engine, whatever this one holds.
  static engine::ComposingResponse idle_snapshot(const engine::AppConfig& config);
  std::optional<EngineState> snapshot_state() const { return state_; }

  // Where in raw_input the candidate list starts; none when idle or not converting.
  std::optional<std::size_t> word_list_start(const engine::AppConfig& config) const;
  handle::PendingSnapshot pending_snapshot(const engine::AppConfig& config) const;

  // The span lookups the conversion keeps between keys; not part of the state.
  kept::ConversionLookups& conversion_lookups() const;

  bool operator==(const Engine&) const = default;

 private:
  // Equal whatever it holds: a cache never changes what the engine answers.
  struct CacheSlot {
    std::shared_ptr<kept::ConversionLookups> cache;
    bool operator==(const CacheSlot&) const { return true; }
  };

  std::optional<EngineState> state_;
  mutable CacheSlot cache_;
};

// Display texts of the composition.
class Phase {
 public:
  explicit Phase(const Engine& engine) : engine_(engine) {}
  // Nailed prefix and derived tail; empty when idle.
  std::string composing_display(const engine::AppConfig& config) const;
  // The derived tail alone; empty when idle.
  std::string raw_input(const engine::AppConfig& config) const;

 private:
  const Engine& engine_;
};

}  // namespace hoana::composing::api
