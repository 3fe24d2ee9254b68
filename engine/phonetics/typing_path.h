// The typing path of the phonetics API: what the composing engine asks about the raw typed
// buffer on every key. Included by api.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/phonetics/input_mode.h"

namespace hoana::engine {
class AppConfig;
}

namespace hoana::phonetics::api {

// In Pe̍h-ōe-jī, the double-tapped letters: nn after a vowel becomes ⁿ, oo becomes o͘.
std::string preprocess_for_normalize_tone(std::string_view text, InputMode mode, bool oo_on,
                                          bool nn_on);
// The typed buffer as shown: tone digits as marks, leniently.
std::string normalize_tone(std::string_view text, const engine::AppConfig& config);
// The typed buffer as learned: only the digits that make valid marked syllables.
std::string literal_learning_text(std::string_view text, const engine::AppConfig& config);
// Byte offsets in `raw` of the digits taken as tone digits.
std::vector<std::size_t> consumed_tone_digit_offsets(std::string_view raw,
                                                     const engine::AppConfig& config);

// (byte offset in the typed text, number of hyphens typed there)
using SeparatorRun = std::pair<std::size_t, std::size_t>;

// The display text with the hyphens the user typed between its syllables; none when they
// already match or the typed text does not follow the reading.
std::optional<std::string> render_typed_separators(InputMode mode, std::string_view typed,
                                                   const std::vector<SeparatorRun>& runs,
                                                   std::string_view reading,
                                                   std::string_view display);

// Hyphens between syllables as the joiner; every two hyphens of a run add a middle dot.
std::string syllable_joiner_display(std::string_view reading, std::string_view joiner);
void push_syllable_joiner_run(std::string& out, std::size_t hyphens, std::string_view joiner);

}  // namespace hoana::phonetics::api
