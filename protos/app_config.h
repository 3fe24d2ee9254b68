// The two settings rules that the composing and next-word engines read from a snapshot.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hoana::engine {

class AppConfig;

// The desktop core sends one of two spellings for phonetic-symbol input, "tps" or "TPS"; a
// mixture such as "Tps" is not it.
bool is_tps_mode(std::string_view input_mode);

// Han characters lead when the user prefers them, and always for phonetic-symbol input.
bool renders_hanji_first(const AppConfig& config);

// The text that replaces the hyphens between the syllables of romanised output; none keeps the
// hyphens. Phonetic-symbol input never joins romanisation, whatever the separator says.
std::optional<std::string> rendered_syllable_joiner(const AppConfig& config);

}  // namespace hoana::engine
