// The conversion of each new raw input, reusing the previous composition's: its segments that
// the edit left valid are kept, and the rest converted again.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/composing/conversion.h"
#include "engine/composing/engine.h"

namespace hoana::engine {
class AppConfig;
}

namespace hoana::composing::transition {

// The conversion of raw: none for romanised input and without a current source mask; the
// previous one when it was built under the same mask for the same text.
std::optional<conversion::Conversion> conversion_for(const api::Engine& engine,
                                                     std::string_view raw, std::size_t caret,
                                                     const engine::AppConfig& config,
                                                     conversion::ConversionFrequency* frequency);

}  // namespace hoana::composing::transition
