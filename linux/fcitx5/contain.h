// Fcitx5 calls the addon from its event loop: an exception leaving an override ends the daemon,
// so every override runs its body here and a failure becomes "nothing happened".
#pragma once

#include <utility>

namespace fcitx::hoana {

template <typename Body>
void contained(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

template <typename T, typename Body>
T contained(T fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return fallback;
  }
}

}  // namespace fcitx::hoana
