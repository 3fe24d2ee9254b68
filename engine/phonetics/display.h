// Display rewriting between the romanisations, tone forms, phonetic symbols and the input-mode
// codes: the whole-text conversions of the phonetics API. Included by api.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/phonetics/input_mode.h"

namespace hoana::engine {
class AppConfig;
}

namespace hoana::phonetics::api {

// The romanisation a display rewrite produces.
enum class RewriteTarget : std::uint8_t { Tl = 0, Poj = 1 };

// "poj"/"POJ" 1, "tps"/"TPS" 2, "EN"/"english"/"English" 3, anything else Tâi-lô.
InputMode parse_input_mode(std::string_view input_mode);
// As parse_input_mode, except that phonetic-symbol input composes in Tâi-lô.
InputMode composing_mode(const engine::AppConfig& config);

// One syllable in the target romanisation with its tone mark; anything that is not a syllable
// comes back unchanged. `keep` leaves a typed eng or ek as it is.
std::string rewrite_token(std::string_view token, RewriteTarget target, bool keep);
// Token by token between " " and "-"; the separators are kept exactly.
std::string rewrite_display(std::string_view text, RewriteTarget target, bool keep);
std::string tl_display_to_poj_display(std::string_view text);
std::string poj_display_to_tl_display(std::string_view text);
// The Tâi-lô form under which typed text is looked up and learned.
std::string canonical_tl_form(std::string_view text, InputMode mode);

// Tone digits other than 1 and 4 of valid "-"-separated syllables as marks, strictly.
std::string to_tone_marks(std::string_view text, InputMode mode);
// The token's final tone digit as a mark, in the romanisation its letters show.
std::string token_with_tone_mark(std::string_view token);
std::string tone_digits_to_marks(std::string_view text);

// A letter of a word: not a digit, punctuation, tone mark or nasal marker.
bool is_word_material(char32_t c);

// The toneless face of a reading, without separators (derivation::derive_notone).
std::string toneless_reading_key(std::string_view reading);

// Phonetic symbols.
bool contains_tps(std::string_view text);
// "-"-separated syllables with tone numbers as symbols, one space between syllables.
std::string tl_numeric_to_tps(std::string_view text, bool or_maps_to_er);
// The same for display text with tone marks or numbers.
std::string tl_display_to_tps(std::string_view text, bool or_maps_to_er);

}  // namespace hoana::phonetics::api
