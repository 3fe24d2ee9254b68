// Next-word requests decoded into intents and answered on an engine the caller has locked.
#pragma once

#include <expected>

#include "engine/nextword/api.h"

namespace hoana::engine {
class AppConfig;
}

namespace hoana::nextword::requests {

// The method's fields; a decision without its clock, a missing method and a prediction request
// the dispatcher did not expand are refused.
std::expected<api::Intent, api::NextWordError> decode_intent(const engine::NextWordRequest& method);

// Decodes, then acts on the engine; on an error the engine is unchanged.
std::expected<api::Answer, api::NextWordError> handle(const engine::NextWordRequest& method,
                                                      api::Engine& engine,
                                                      const engine::AppConfig& config);

}  // namespace hoana::nextword::requests
