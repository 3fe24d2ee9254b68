/*
 * Builds one engine request for each composing operation and decodes the answer into the desktop's
 * own types. Key, caret and most commit operations run through transition_of, which adds the
 * settings snapshot; fetch, candidate commit and reset call the lower helpers themselves because
 * they need more of the answer or send no settings. Below them all, composing_response_in makes
 * the round trip and checks that the answer is a composing one. A nullopt result means that no
 * usable answer came and that the error is already reported.
 */
#include "desktop/core/engine/composing.h"

#include "desktop/core/engine/app_config.h"
#include "desktop/core/engine/bridge.h"
#include "desktop/core/settings/engine_settings.h"
#include "protos/arena_block.h"

namespace hoana::desktop_core::engine::composing {

namespace proto = hoana::engine;

namespace {

// The desktop's block for decoding answers.
struct DecodingBlock;
using ArenaBlock = protos::ArenaBlock<DecodingBlock>;

// The snapshot is a local passed by address; this is enough because the round trip copies it into
// the request before returning.
std::optional<ComposingTransition> transition_of(proto::ComposingRequest method,
                                                 std::string_view operation,
                                                 const EngineSettings& settings,
                                                 std::uint64_t generation) {
  const auto config = bridge::app_config(settings);
  auto response = composing_response(std::move(method), operation, generation, &config);
  if (!response) return std::nullopt;
  return ComposingTransition::decode(*response);
}

}  // namespace

// Treats an absent and an empty Hanji alike. The view points into this candidate and is valid only
// while its string is unchanged.
std::optional<std::string_view> ContinuousCandidate::nonempty_hanji() const {
  if (!hanji || hanji->empty()) return std::nullopt;
  return std::string_view(*hanji);
}

std::optional<proto::ComposingResponse> composing_response(proto::ComposingRequest method,
                                                           std::string_view operation,
                                                           std::uint64_t generation,
                                                           const proto::AppConfig* config) {
  proto::Response response;
  proto::ComposingResponse* composing =
      composing_response_in(std::move(method), operation, generation, config, response);
  if (!composing) return std::nullopt;
  // The message is part of a local response, so its contents are moved out explicitly; returning
  // *composing alone would copy it.
  return std::move(*composing);
}

// The pointer returned points into the caller's response and lives only as long as that does. The
// caller therefore chooses the storage: an ordinary local, or an arena as in fetch_at_pos.
proto::ComposingResponse* composing_response_in(proto::ComposingRequest method,
                                                std::string_view operation,
                                                std::uint64_t generation,
                                                const proto::AppConfig* config,
                                                proto::Response& response) {
  proto::Request request;
  *request.mutable_composing() = std::move(method);
  if (!bridge::roundtrip_into(std::move(request), operation, generation, config, response)) {
    return nullptr;
  }
  // The bridge only makes sure that some payload is set. An Ok answer from another service gets
  // this far and is refused here, with its text in the report.
  if (!response.has_composing()) {
    bridge::report(operation,
                   "expected a composing payload, got " + bridge::payload_debug(response));
    return nullptr;
  }
  return response.mutable_composing();
}

std::optional<ComposingTransition> append(std::string_view text, const EngineSettings& settings,
                                          std::uint64_t generation) {
  proto::ComposingRequest method;
  method.mutable_append()->set_char_(std::string(text));
  return transition_of(std::move(method), "composingAppend", settings, generation);
}

std::optional<ComposingTransition> tps_key(std::string_view key, const EngineSettings& settings,
                                           std::uint64_t generation) {
  proto::ComposingRequest method;
  method.mutable_tps_key()->set_key(std::string(key));
  return transition_of(std::move(method), "composingTpsKey", settings, generation);
}

std::optional<ComposingTransition> telex_key(std::string_view key, const EngineSettings& settings,
                                             std::uint64_t generation) {
  proto::ComposingRequest method;
  method.mutable_telex_key()->set_key(std::string(key));
  return transition_of(std::move(method), "composingTelexKey", settings, generation);
}

std::optional<ComposingTransition> delete_backward(const EngineSettings& settings,
                                                   std::uint64_t generation) {
  proto::ComposingRequest method;
  // Reading the mutable field is what selects the operation: it marks the empty message as
  // present. Without this line the request would name no method.
  method.mutable_delete_backward();
  return transition_of(std::move(method), "composingDeleteBackward", settings, generation);
}

std::optional<ComposingTransition> move_caret(keys::navigation::CaretDirection direction,
                                              const EngineSettings& settings,
                                              std::uint64_t generation) {
  proto::ComposingRequest method;
  // Wire codes are one above the enumerators, so the value 0 is sent as 1. The cast holds only
  // while both enums keep the same order.
  method.mutable_move_caret()->set_direction(
      static_cast<proto::CaretDirectionCode>(static_cast<int>(direction) + 1));
  return transition_of(std::move(method), "composingMoveCaret", settings, generation);
}

std::optional<ComposingTransition> commit_raw(const EngineSettings& settings,
                                              std::uint64_t generation) {
  proto::ComposingRequest method;
  method.mutable_commit_raw();
  return transition_of(std::move(method), "composingCommitRaw", settings, generation);
}

std::optional<ComposingTransition> commit_as_shown(const EngineSettings& settings,
                                                   std::uint64_t generation) {
  proto::ComposingRequest method;
  method.mutable_commit_as_shown();
  return transition_of(std::move(method), "composingCommitAsShown", settings, generation);
}

std::optional<ComposingTransition> commit_as_typed(const EngineSettings& settings,
                                                   std::uint64_t generation) {
  proto::ComposingRequest method;
  method.mutable_commit_as_typed();
  return transition_of(std::move(method), "composingCommitAsTyped", settings, generation);
}

// Both steps travel in one request and come back as one transition, so no other request can fall
// between the commit and the insertion.
std::optional<ComposingTransition> commit_preedit_then_insert_external(
    std::string_view text, const EngineSettings& settings, std::uint64_t generation) {
  proto::ComposingRequest method;
  method.mutable_commit_preedit_then_insert_external()->set_text(std::string(text));
  return transition_of(std::move(method), "composingCommitPreeditThenInsertExternal", settings,
                       generation);
}

std::optional<ComposingTransition> reset(std::uint64_t generation) {
  proto::ComposingRequest method;
  method.mutable_reset();
  // Reset takes no settings, so it passes a null config and the request carries no snapshot.
  auto response = composing_response(std::move(method), "composingReset", generation, nullptr);
  if (!response) return std::nullopt;
  return ComposingTransition::decode(*response);
}

// Two kinds of nothing are kept apart: nullopt when there was no usable answer, and a result whose
// candidates are nullopt when the answer had no list. The transition is decoded in both cases with
// an answer, so the caller can still take over the state.
std::optional<ContinuousFetchResult> fetch_at_pos(const EngineSettings& settings,
                                                  std::uint64_t generation, std::int64_t now_ms) {
  proto::ComposingRequest method;
  auto* fetch = method.mutable_fetch_at_pos();
  fetch->set_now_ms(now_ms);
  // The protocol asks what is disabled while the settings say what is enabled, hence the negation
  // here and on the custom dictionary.
  fetch->set_literal_roman_candidate_disabled(!settings.literal_roman_candidate);
  fetch->set_custom_dictionary_disabled(!settings.custom_dictionary);
  *fetch->mutable_toggles() = settings.dictionary_sources.to_toggles();
  const auto config = bridge::app_config(settings);
  // The answer is read once and dropped: decoded on an arena, its candidates cost no allocation
  // and no destructor each.
  ArenaBlock block;
  // Declared after the block on purpose: locals are destroyed in reverse order, so the arena goes
  // before the memory it uses. The response lives on this arena, and nothing returned may point
  // into it.
  google::protobuf::Arena arena(block.options());
  proto::ComposingResponse* response =
      composing_response_in(std::move(method), "composingFetchAtPos", generation, &config,
                            *google::protobuf::Arena::CreateMessage<proto::Response>(&arena));
  if (!response) return std::nullopt;

  ContinuousFetchResult result{ComposingTransition::decode(*response), std::nullopt};
  if (response->has_continuous()) {
    // The list is created before the loop, so a continuous part with no candidates gives an empty
    // list and not nullopt.
    auto& list = result.candidates.emplace();
    list.reserve(static_cast<std::size_t>(response->continuous().candidates_size()));
    for (auto& message : *response->mutable_continuous()->mutable_candidates()) {
      ContinuousCandidate candidate;
      // The strings are moved out of the message, which is left without them; the transition was
      // decoded beforehand and the message is not read again.
      candidate.display_text = std::move(*message.mutable_display_text());
      candidate.roman = std::move(*message.mutable_roman());
      candidate.canonical_tl = std::move(*message.mutable_canonical_tl());
      // Copied only if present, as reading an absent field would turn no Hanji into an empty one.
      if (message.has_hanji()) candidate.hanji = std::move(*message.mutable_hanji());
      candidate.consumed_span_end = message.consumed_span_end();
      candidate.syllable_count = message.syllable_count();
      list.push_back(std::move(candidate));
    }
  }
  return result;
}

std::optional<std::pair<ComposingTransition, CommitResolution>> commit_continuous(
    const CandidateToCommit& candidate, const EngineSettings& settings, std::uint64_t generation) {
  proto::ComposingRequest method;
  auto* commit = method.mutable_commit_continuous();
  commit->set_canonical_text(std::string(candidate.display_text));
  commit->set_association_tl(std::string(candidate.canonical_tl));
  commit->set_roman(std::string(candidate.roman));
  // An empty Hanji is left out of the request, so the engine sees it as absent. For a word such as
  // 食 the field is set.
  if (candidate.hanji && !candidate.hanji->empty())
    commit->set_hanji(std::string(*candidate.hanji));
  // The end of the candidate's span serves as the number of bytes used up: for 食 typed as "tsiah"
  // it is 5.
  commit->set_consumed_bytes(candidate.consumed_span_end);
  commit->set_syllable_count(candidate.syllable_count);
  // The script is a zero-based index here and one higher on the wire, so 1 is sent as 2.
  commit->set_script(static_cast<proto::CommitScriptCode>(candidate.script + 1));
  const auto config = bridge::app_config(settings);
  auto response =
      composing_response(std::move(method), "composingCommitContinuous", generation, &config);
  if (!response) return std::nullopt;

  // Stays at its defaults when the answer has no commit part; the transition is still returned, so
  // its effects are not lost.
  CommitResolution resolution;
  if (response->has_commit()) {
    const auto& commit_part = response->commit();
    // The outcome is kept as a plain number, which lets a value without a name pass through for
    // the caller to judge.
    resolution = CommitResolution{static_cast<std::uint32_t>(commit_part.outcome()),
                                  commit_part.document_text(), commit_part.wrote_romanization(),
                                  commit_part.earns_auto_space()};
  }
  return std::pair{ComposingTransition::decode(*response), std::move(resolution)};
}

}  // namespace hoana::desktop_core::engine::composing
