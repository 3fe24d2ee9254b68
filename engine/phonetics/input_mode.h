// The input-mode code: which script the user types in.
#pragma once

#include <cstdint>

namespace hoana::phonetics {

enum class InputMode : std::uint8_t { Tl = 0, Poj = 1, Tps = 2, English = 3 };

}  // namespace hoana::phonetics
