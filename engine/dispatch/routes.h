// The routes of the entry, one per payload kind.
#pragma once

#include "protos/envelope.pb.h"

namespace hoana::dispatch::routes {

engine::Response failure(const engine::Request& request, engine::ErrorCode code);
engine::Response success(const engine::Request& request);

engine::Response route_phonetics(const engine::Request& request);
engine::Response route_case(const engine::Request& request, const engine::AppConfig& config);
engine::Response route_lexicon(const engine::Request& request);
engine::Response route_composing(const engine::Request& request, const engine::AppConfig& config);
// A composing request's FetchAtPos answered into a fresh `response`, which may live on an arena.
void route_fetch_into(const engine::Request& request, const engine::AppConfig& config,
                      engine::Response& response);
engine::Response route_user_data(const engine::Request& request);
engine::Response route_nextword(const engine::Request& request, const engine::AppConfig& config);
// A payload kind this build does not know.
engine::Response route_unserved(const engine::Request& request);

}  // namespace hoana::dispatch::routes
