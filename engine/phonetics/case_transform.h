// Letter case of tone-marked romanised text. Unlike plain Unicode case mapping, these keep a
// capitalised "oo" as Óo and write the capital nasal marker ᴺ for ⁿ.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/phonetics/input_mode.h"

namespace hoana::phonetics::case_transform {

// transform_input_case: 0 lower, 1 capitalised, any other value all upper.
inline constexpr int kLowerCase = 0;
inline constexpr int kCapitalised = 1;
inline constexpr int kAllUpper = 2;

// raise_case: the case the user typed a segment in.
inline constexpr int kNoCapital = 0;
inline constexpr int kFirstCapital = 1;
inline constexpr int kAllCapitals = 2;

// The letter case for a case request's `LetterCase` value (Unspecified 0, Lowercased 1,
// Uppercased 2, CapsLocked 3; any other number reads as Lowercased).
int letter_case_from_request(std::int32_t letter_case);

// Modes Tâi-lô and Pe̍h-ōe-jī consult their tables; the others use the Unicode mapping only.
std::string uppercase_tone_char(std::string_view text, InputMode mode);
std::string full_uppercase_tone_string(std::string_view text, InputMode mode);
std::string lowercase_tone_char(std::string_view text, InputMode mode);
std::string transform_input_case(std::string_view text, int letter_case, InputMode mode);

// The candidate with the capitals the user typed, letter by letter; never lowers a letter.
std::string match_case(std::string_view candidate, std::string_view typed, InputMode mode);
std::string raise_case(std::string_view text, int segment_case, InputMode mode);

// Gives each nasal marker the case of the letter before it (with force_lowercase: ᴺ → ⁿ).
// None when there is nothing to change.
std::optional<std::string> apply_nasal_marker_case(std::string_view text, bool force_lowercase);
std::string adjust_nasal_marker_case(std::string_view text);
std::string lowercase_nasal_markers(std::string_view text);

// Building blocks of the operations above.
std::string uppercase_internal(std::string_view text, InputMode mode, bool full);
std::string to_lowercase_per_char(std::string_view text, InputMode mode);

}  // namespace hoana::phonetics::case_transform
