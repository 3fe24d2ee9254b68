// Typed clients of the composing service; the composing manager is their only caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/core/engine/transition.h"
#include "desktop/core/keys/navigation.h"
#include "protos/composing.pb.h"

namespace hoana::engine {
class Response;
}  // namespace hoana::engine

namespace hoana::desktop_core::settings::engine_settings {
struct EngineSettings;
}

namespace hoana::desktop_core::engine::composing {

using settings::engine_settings::EngineSettings;
using transition::ComposingTransition;

// One continuous-input candidate, copied field for field from the answer.
struct ContinuousCandidate {
  std::string display_text;
  std::string roman;
  std::string canonical_tl;
  std::optional<std::string> hanji;
  std::uint32_t consumed_span_end = 0;
  std::uint32_t syllable_count = 0;

  // The Hanji when present and not empty.
  std::optional<std::string_view> nonempty_hanji() const;
  bool operator==(const ContinuousCandidate&) const = default;
};

struct ContinuousFetchResult {
  ComposingTransition transition;
  // Absent when the answer had no continuous part; present and possibly empty otherwise.
  std::optional<std::vector<ContinuousCandidate>> candidates;
};

struct CommitResolution {
  std::uint32_t outcome = 0;
  std::string document_text;
  bool wrote_romanization = false;
  bool earns_auto_space = false;
  bool operator==(const CommitResolution&) const = default;
};

// The candidate to commit, borrowed from the caller's list; `script` 0 is the candidate's own.
struct CandidateToCommit {
  std::string_view display_text;
  std::string_view roman;
  std::string_view canonical_tl;
  std::optional<std::string_view> hanji;
  std::uint32_t consumed_span_end = 0;
  std::uint32_t syllable_count = 0;
  std::uint8_t script = 0;
};

// The composing service's reader: nothing when no answer came or it belonged to another service.
std::optional<hoana::engine::ComposingResponse> composing_response(
    hoana::engine::ComposingRequest method, std::string_view operation, std::uint64_t generation,
    const hoana::engine::AppConfig* config);
// The same, decoded into `response` (which may live on an arena): its composing payload, or
// null where composing_response gives nothing.
hoana::engine::ComposingResponse* composing_response_in(hoana::engine::ComposingRequest method,
                                                        std::string_view operation,
                                                        std::uint64_t generation,
                                                        const hoana::engine::AppConfig* config,
                                                        hoana::engine::Response& response);

std::optional<ComposingTransition> append(std::string_view text, const EngineSettings& settings,
                                          std::uint64_t generation);
std::optional<ComposingTransition> tps_key(std::string_view key, const EngineSettings& settings,
                                           std::uint64_t generation);
std::optional<ComposingTransition> telex_key(std::string_view key, const EngineSettings& settings,
                                             std::uint64_t generation);
std::optional<ComposingTransition> delete_backward(const EngineSettings& settings,
                                                   std::uint64_t generation);
std::optional<ComposingTransition> move_caret(keys::navigation::CaretDirection direction,
                                              const EngineSettings& settings,
                                              std::uint64_t generation);
std::optional<ComposingTransition> commit_raw(const EngineSettings& settings,
                                              std::uint64_t generation);
std::optional<ComposingTransition> commit_as_shown(const EngineSettings& settings,
                                                   std::uint64_t generation);
std::optional<ComposingTransition> commit_as_typed(const EngineSettings& settings,
                                                   std::uint64_t generation);
std::optional<ComposingTransition> commit_preedit_then_insert_external(
    std::string_view text, const EngineSettings& settings, std::uint64_t generation);
// Sent with no settings snapshot.
std::optional<ComposingTransition> reset(std::uint64_t generation);

std::optional<ContinuousFetchResult> fetch_at_pos(const EngineSettings& settings,
                                                  std::uint64_t generation, std::int64_t now_ms);
std::optional<std::pair<ComposingTransition, CommitResolution>> commit_continuous(
    const CandidateToCommit& candidate, const EngineSettings& settings, std::uint64_t generation);

}  // namespace hoana::desktop_core::engine::composing
