// Telling Han-character text from romanised text.
#pragma once

#include <string_view>

namespace hoana::phonetics::hanji {

// True when at least one character is a Han ideograph (the unified blocks with extensions A to
// G and the compatibility block).
bool is_hanji(std::string_view text);

}  // namespace hoana::phonetics::hanji
