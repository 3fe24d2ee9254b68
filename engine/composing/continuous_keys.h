// The lookup keys of the spans that start the buffer.
#pragma once

#include "engine/composing/shadow.h"

namespace hoana::composing::requests {

// build_continuous_keys, keeping only the keys with their raw ranges.
std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, std::string>>
build_continuous_keys_with_inventory(std::string_view text,
                                     const syllabifier::SyllableInventory& inventory,
                                     phonetics::InputMode mode);

}  // namespace hoana::composing::requests
