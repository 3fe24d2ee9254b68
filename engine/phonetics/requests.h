// The phonetics service of the engine protocol: one decoded request in, one result out.
#pragma once

#include <expected>

#include "engine/phonetics/api.h"
#include "protos/phonetics.pb.h"

namespace hoana::phonetics::requests {

// The response holds exactly one result; a request without a method is the only error.
std::expected<engine::PhoneticsResponse, api::PhoneticsError> handle(
    const engine::PhoneticsRequest& request);

// One character from the punctuation that attaches to the text before it (, . ! ? 、 。 」 …).
bool is_attaching_punctuation(std::string_view text);

}  // namespace hoana::phonetics::requests
