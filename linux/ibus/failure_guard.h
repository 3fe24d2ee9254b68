// Every call an engine method makes into the shared core runs through here: a failure raised
// inside it must cost that one call, never the program or the engine object.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

namespace hoana::linux_ibus::engine {

// The call's result, or nothing when it threw; what it threw is discarded. The engine's state
// keeps whatever the interrupted call had already changed.
template <typename Call>
auto guarded(Call&& call) noexcept -> std::optional<std::invoke_result_t<Call>> {
  try {
    return std::forward<Call>(call)();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace hoana::linux_ibus::engine
