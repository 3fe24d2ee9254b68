// Recognising tone marks and flattening romanised text to a base form.
#pragma once

#include <string>
#include <string_view>

namespace hoana::phonetics::normalization {

// True for exactly the eight combining tone marks of either romanisation.
bool is_combining_tone_mark(char32_t c);
// Precomposed letters count: the text is looked at decomposed.
bool has_tone_marks(std::string_view text);
// ⁿ and ᴺ as "nn", o͘ as "oo", tone marks kept as separate combining code points (NFD).
std::string hoana_unicode_base_form(std::string_view text);

// The compact numbered key of typed input, the face of the Tâi-lô and Pe̍h-ōe-jī search keys:
// phonetic symbols read as Tâi-lô, lower case, ⁿ and o͘ spelt out, separators dropped, each
// syllable's mark as a digit after it; when any syllable has a mark, unmarked ones get 1 or 4.
std::string normalize_input(std::string_view text);

}  // namespace hoana::phonetics::normalization
