/*
 * Passes each report on to the engine's next-word client, changing nothing but the time, which
 * goes from unsigned to signed.
 */
#include "desktop/core/composing/next_word_port.h"

#include <limits>

#include "desktop/core/engine/nextword.h"

namespace hoana::desktop_core::composing {

namespace {

// The protocol carries the time signed; SystemClock never exceeds that range.
std::int64_t wire_ms(std::uint64_t now_ms) {
  // Values above the signed maximum are held at it, since a plain cast would make them negative: 5
  // stays 5, while 2^63 becomes 2^63 - 1.
  constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(now_ms > kMax ? kMax : now_ms);
}

}  // namespace

void EngineNextWord::word_selected(std::string_view text, std::string_view roman,
                                   std::span<const CommittedWord> preceding, std::uint64_t now_ms,
                                   const EngineSettings& settings, std::uint64_t generation) {
  engine::nextword::word_selected(text, roman, preceding, wire_ms(now_ms), settings, generation);
}

void EngineNextWord::segment_nailed(std::string_view text, std::string_view roman,
                                    std::uint64_t now_ms, const EngineSettings& settings,
                                    std::uint64_t generation) {
  // A nailed segment updates the last selected word instead of being reported as a new selection,
  // so it takes no preceding words.
  engine::nextword::update_last_selected_word(text, roman, wire_ms(now_ms), settings, generation);
}

void EngineNextWord::forget_context(std::uint64_t now_ms, const EngineSettings& settings,
                                    std::uint64_t generation) {
  engine::nextword::reset_all(wire_ms(now_ms), settings, generation);
}

}  // namespace hoana::desktop_core::composing
