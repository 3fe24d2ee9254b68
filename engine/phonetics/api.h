// Whole-text operations of the phonetics that the rest of the engine calls: display rewriting,
// tone forms, phonetic symbols, input modes and the typing path.
#pragma once

#include <cstdint>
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

// The only error of the phonetics service: a request that names no method.
enum class PhoneticsError : std::uint8_t { UnsupportedOp };
std::string_view describe(PhoneticsError error);

// The romanisation a display rewrite produces.
enum class RewriteTarget : std::uint8_t { Tl = 0, Poj = 1 };

// The pieces between "-", " " and tab, empty pieces included; the views point into `text`.
std::vector<std::string_view> tl_syllables(std::string_view text);

// The same pieces handed to on_piece in order, without a list: for the lookups that split
// hundreds of readings per key. Stops at the first piece for which on_piece returns false,
// and then returns false.
template <typename OnPiece>
bool for_each_tl_syllable(std::string_view text, OnPiece&& on_piece) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-' || text[i] == ' ' || text[i] == '\t') {
      if (!on_piece(text.substr(start, i - start))) return false;
      start = i + 1;
    }
  }
  return on_piece(text.substr(start));
}

// Tone marks rewritten as tone digits after each syllable; toneless syllables get 1 or 4.
// Words already followed by a digit and text that is not a syllable pass through.
std::string to_tone_number(std::string_view text);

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

// The typing path.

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
