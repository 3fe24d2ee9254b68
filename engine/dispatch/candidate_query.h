// The read-only candidate query: the composition's list ranked with the context word and, once
// the user stores are open, with the user's entries and the usage of the listed words.
#pragma once

namespace hoana::engine {
class AppConfig;
class ComposingResponse;
class FetchAtPos;
}  // namespace hoana::engine
namespace hoana::composing::api {
class Engine;
}
namespace hoana::userdata::stores {
struct UserDataStores;
}

namespace hoana::dispatch::candidate_query {

// Without stores one pass; with them a second pass over the usage of the first pass's words,
// when there is any.
engine::ComposingResponse answer(const engine::FetchAtPos& message,
                                 const composing::api::Engine& composition,
                                 const engine::AppConfig& config,
                                 userdata::stores::UserDataStores* stores);
// The same written into `response`, which may live on an arena: whatever it held is replaced.
void answer_into(const engine::FetchAtPos& message, const composing::api::Engine& composition,
                 const engine::AppConfig& config, userdata::stores::UserDataStores* stores,
                 engine::ComposingResponse& response);

}  // namespace hoana::dispatch::candidate_query
