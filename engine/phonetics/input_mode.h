// The input-mode code: which script the user types in.
#pragma once

#include <cstdint>

namespace hoana::phonetics {

using InputMode = std::uint8_t;

inline constexpr InputMode kInputModeTl = 0;
inline constexpr InputMode kInputModePoj = 1;
inline constexpr InputMode kInputModeTps = 2;
inline constexpr InputMode kInputModeEnglish = 3;

}  // namespace hoana::phonetics
