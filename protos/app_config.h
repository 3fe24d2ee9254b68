// The two settings rules that the composing and next-word engines read from a snapshot.
#pragma once

#include <optional>
#include <string>

namespace hoana::engine {

class AppConfig;

// Han characters lead when the user prefers them, and always for phonetic-symbol input.
bool renders_hanji_first(const AppConfig& config);

// The text that replaces the hyphens between the syllables of romanised output; none keeps the
// hyphens. Phonetic-symbol input never joins romanisation, whatever the separator says.
std::optional<std::string> rendered_syllable_joiner(const AppConfig& config);

}  // namespace hoana::engine
