// Reads of the installed dictionaries from the composing engine. The lexicon's lock lets a
// waiting install in before new readers, so a thread that asked for the read lock a second time
// would wait forever behind that install: here the lock is taken at most once per thread, and
// an inner read runs under the outer one.
#pragma once

#include <optional>
#include <type_traits>

#include "engine/lexicon/handle.h"

namespace hoana::composing::lexicon_read {

namespace detail {
// The set this thread reads under a read lock it holds; nullptr while it holds none.
const lexicon::handle::EngineState*& held_state();

class Hold {
 public:
  explicit Hold(const lexicon::handle::EngineState& state) { held_state() = &state; }
  ~Hold() { held_state() = nullptr; }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};
}  // namespace detail

// op(const EngineState&) under the read lock; none when nothing is installed or the lock could
// not be taken, which callers treat as "no dictionary".
template <typename F>
auto with_lexicon(F&& op)
    -> std::optional<std::invoke_result_t<F, const lexicon::handle::EngineState&>> {
  if (const lexicon::handle::EngineState* held = detail::held_state()) {
    return std::forward<F>(op)(*held);
  }
  auto result = lexicon::handle::with_state([&](const lexicon::handle::EngineState& state) {
    const detail::Hold hold(state);
    return std::forward<F>(op)(state);
  });
  if (!result) return std::nullopt;
  return std::move(*result);
}

}  // namespace hoana::composing::lexicon_read
