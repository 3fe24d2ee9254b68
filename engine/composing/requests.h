// Composing requests decoded into intents, and the service's answer for a caller that owns its
// engine.
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <vector>

#include "engine/composing/engine.h"
#include "engine/composing/error.h"
#include "engine/composing/intent.h"
#include "engine/lexicon/continuous/candidate.h"
#include "protos/composing.pb.h"

namespace hoana::engine {
class AppConfig;
class CandidateMessage;
class CommitContinuous;
enum CommitScriptCode : int;
class ComposingRequest;
class ComposingResponse;
class FetchAtPos;
}  // namespace hoana::engine

namespace hoana::composing::requests {

std::expected<api::Intent, ComposingError> decode_intent(const engine::ComposingRequest& request);

// The candidate query of the request's message with the user rows and context the dispatcher
// gathered.
api::Intent fetch_at_pos_intent(const engine::FetchAtPos& message, api::UserRows user_rows,
                                ranking::context::ContextRanks context);
// The same with context ranks that other queries share.
api::Intent fetch_at_pos_intent_sharing(
    const engine::FetchAtPos& message, api::UserRows user_rows,
    std::shared_ptr<const ranking::context::ContextRanks> context);

// The read-only answer of a FetchAtPos over a copy of the composition: its preedit and its
// candidate list. Any other intent is a fault of the caller and throws std::logic_error.
engine::ComposingResponse query(const api::Intent& intent, const api::Engine& engine,
                                const engine::AppConfig& config);
// The same written into `response`, which may live on an arena: whatever it held is replaced.
void query_into(const api::Intent& intent, const api::Engine& engine,
                const engine::AppConfig& config, engine::ComposingResponse& response);
// The list of that answer, before it is written: none when nothing is composed (the answer
// has no list then), its candidates' spans already placed in the whole buffer.
std::optional<std::vector<lexicon::continuous::RawCandidate>> query_list(
    const api::Intent& intent, const api::Engine& engine, const engine::AppConfig& config);
// The answer of a list query_list made, written into `response` as query_into writes it.
void write_list(std::optional<std::vector<lexicon::continuous::RawCandidate>> list,
                const api::Engine& engine, const engine::AppConfig& config,
                engine::ComposingResponse& response);
engine::CandidateMessage raw_to_proto_candidate(const lexicon::continuous::RawCandidate& candidate);
// The commit of a listed candidate as the desktop sends it: its span end and syllables, its
// display text as the word, its reading as the association reading, its Hanji and roman.
engine::CommitContinuous commit_of_candidate(const engine::CandidateMessage& candidate,
                                             engine::CommitScriptCode script);

// As the process-wide handle decides, without generation, frequency source or learning.
std::expected<engine::ComposingResponse, ComposingError> handle(
    const engine::ComposingRequest& request, api::Engine& engine, const engine::AppConfig& config);
engine::ComposingResponse apply(const api::Intent& intent, api::Engine& engine,
                                const engine::AppConfig& config);

}  // namespace hoana::composing::requests
