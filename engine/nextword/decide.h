// The decisions the next-word engine takes after a selected word, a backspace, a new
// composition, a time-out or a reset: the new context, the effects for the desktop and the
// word pairs to learn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nextword/api.h"

namespace hoana::engine {
class AppConfig;
}

namespace hoana::nextword::decide {

// The last word pairs with a new one only when selected less than this before.
inline constexpr std::uint64_t kPairingWindowMs = 10000;
// The desktop is asked to fire ContextTimeoutFired this long after each committed context.
inline constexpr std::uint64_t kContextTimeoutMs = 30000;

// At least one letter (phonetics::api::is_word_material).
bool has_word_material(std::string_view text);

// True when the first character is a sentence or clause mark.
bool breaks_context(std::string_view text);

// The pieces between runs of Unicode White_Space; empty pieces are dropped.
std::vector<std::string_view> split_compound(std::string_view text);

// Appends the pairs the word teaches (with the previous word, then between the parts of a
// compound) and returns the word as the new previous word.
api::ContextWord learn_word(const std::optional<api::ContextWord>& previous, std::string_view word,
                            std::string_view reading, std::vector<api::Association>& pairs);

// The word becomes the context; with `trigger`, predictions for it are asked for.
engine::DecideResult commit_context(api::Engine& engine, api::ContextWord word, std::int64_t now_ms,
                                    bool trigger);
// Forgets the word, raises the generation and hides predictions, with no effects.
void forget_context(api::Engine& engine);
engine::DecideResult reset_and_clear_predictions(api::Engine& engine);

// No effects and the engine's state as it is.
engine::DecideResult current_state(const api::Engine& engine);

engine::DecideResult word_selected(api::Engine& engine, const api::intent::WordSelected& selected,
                                   const engine::AppConfig& config,
                                   std::vector<api::Association>& pairs);
engine::DecideResult backspace(api::Engine& engine, const api::intent::Backspace& backspace);
engine::DecideResult clear_for_new_composing(api::Engine& engine);

}  // namespace hoana::nextword::decide
