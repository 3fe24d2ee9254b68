// One syllable taken apart: base letters and tone, Pe̍h-ōe-jī letters rewritten to Tâi-lô,
// initial and final, validity, and the neutral-tone flags of a reading.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/phonetics/input_mode.h"
#include "engine/phonetics/strings.h"

namespace hoana::phonetics::syllable {

// The tone digits of numbered writing: 1 to 9.
inline bool is_tone_digit(char32_t c) { return c >= '1' && c <= '9'; }

// A syllable's letters and its tone: one digit 1 to 9, or empty when none was written.
struct BaseTone {
  std::string base;
  std::string tone;
  bool operator==(const BaseTone&) const = default;
};

// A reading's face with the byte offset at which each of its syllables ends, in order.
struct FaceEnds {
  std::string face;
  std::vector<std::uint32_t> ends;
  bool operator==(const FaceEnds&) const = default;
};

struct InitialFinal {
  std::string initial;  // may be empty (zero initial)
  std::string final;
  bool operator==(const InitialFinal&) const = default;
};

// A Pe̍h-ōe-jī to Tâi-lô rule. `respells_vowel` marks the two that write the vowel before ng
// and k anew (eng → ing, ek → ik) rather than spell a letter group: a display that keeps the
// user's vowels skips them.
struct PojToTlRule {
  std::string_view from;
  std::string_view to;
  bool respells_vowel = false;
};

// Pe̍h-ōe-jī letter groups to Tâi-lô, applied in order to lower-cased text. The order
// matters: "ch" first turns "chh" into "tsh"; o͘ and ⁿ become "oonn" before the last rule.
inline constexpr std::array<PojToTlRule, 10> POJ_TO_TL_REPLACEMENTS = {{
    {"ch", "ts"},
    {"ou", "oo"},
    {"o\u0358", "oo"},
    {"\u207F", "nn"},
    {"\u1D3A", "nn"},
    {"oa", "ua"},
    {"oe", "ue"},
    {"eng", "ing", true},
    {"ek", "ik", true},
    {"oonn", "onn"},
}};

// Splits off the tone: a trailing digit 1 to 9, or the first tone mark of the decomposed text.
// The base comes back composed (NFC).
BaseTone strip_tone_mark(std::string_view text);

std::string normalize_to_tl(std::string_view text);
// Flattens only the special Pe̍h-ōe-jī letters (o͘, ⁿ, ᴺ, ou) to ASCII.
std::string normalize_to_poj(std::string_view text);

// The shortest initial that leaves a known final; the text must be toneless and lower-case.
std::optional<InitialFinal> split_initial_final(std::string_view text);

// Any case, either romanisation, marked or numbered; none when not a syllable.
std::optional<BaseTone> canonicalize_syllable(std::string_view text);
// As canonicalize_syllable, but the base keeps the Pe̍h-ōe-jī letters (flattened to ASCII).
std::optional<BaseTone> canonicalize_poj_syllable(std::string_view text);
bool is_valid_syllable(std::string_view text);

// True for a stop syllable (final h, p, t or k, nasalisation ignored): implied tone 4, else 1.
bool is_stop_tone(std::string_view text);

// The "oonn" spelling of a text that holds "onn", so typed "oonn" still meets readings with "onn".
std::optional<std::string> nasal_oo_alias_spelling(std::string_view text);

// One flag per syllable: true where two or more hyphens come before it (neutral tone).
std::vector<bool> tl_syllable_khinsiann_flags(std::string_view text);

// Each syllable's toneless letters and exactly one tone digit (1 or 4 when unmarked), without
// separators. `poj` spells ⁿ and o͘ out first.
FaceEnds num_face(std::string_view text, bool poj);
// One syllable's part of num_face. Kept per thread: valid until this thread's next call.
const std::string& syllable_num_face(std::string_view syllable, bool poj);
FaceEnds tl_num_syllable_ends_from_tl(std::string_view reading);
FaceEnds poj_num_syllable_ends_from_tl(std::string_view reading);

// False when the prefix would end inside a character of the text.
bool starts_with_ignore_ascii_case(std::string_view text, std::string_view prefix);

struct SyllableWalk {
  std::vector<std::size_t> ends;  // offsets in the typed text after each matched syllable
  bool used_up = false;           // the typed text ends within or right after the matched part
  bool operator==(const SyllableWalk&) const = default;
};

// How far typed text (Tâi-lô mode 0 or Pe̍h-ōe-jī mode 1) follows a Tâi-lô reading syllable by
// syllable; none when it departs from it, and for the other modes.
std::optional<SyllableWalk> typed_syllable_walk(std::string_view typed, InputMode mode,
                                                std::string_view reading);

}  // namespace hoana::phonetics::syllable
