// For each romanisation, the tone-marked forms of every bare vowel, syllabic nasal and
// two-letter unit, in tone order 2, 3, 5, 6, 7, 8, 9; front ends offer them as variants.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hoana::phonetics::tone_variations {

// Numbered 0 Pe̍h-ōe-jī, 1 Tâi-lô: the reverse of the input-mode code.
enum class Mode : std::uint8_t { Poj = 0, Tl = 1 };

using VariationMap = std::unordered_map<std::string, std::vector<std::string>>;

VariationMap build_mode_map(Mode mode);
// base + mark + suffix, composed, for each marked tone.
std::vector<std::string> build_variations(std::string_view base, std::string_view suffix,
                                          Mode mode);
// Adds first + second under its lower-case, capitalised and upper-case keys.
void insert_digraph(VariationMap& map, std::string_view first, std::string_view second, Mode mode);
std::string uppercase_first_only(std::string_view text);

}  // namespace hoana::phonetics::tone_variations
