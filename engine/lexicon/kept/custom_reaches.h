// How far the custom words reach into a typed query, kept per thread: each list of a key (exact
// and partial, with and without the usage rows of its words) asks again for the reaches of the
// same words into the same query. A reach is a pure function of the query and the word's roman
// text, so nothing invalidates it but the cap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hoana::lexicon::kept {

// Exactly: the word's syllables end where the typed reading ends. Partially: the typed reading
// stops inside the word's last syllable.
enum class Reach : std::uint8_t { None, Exact, Partial };

using ReachOf = Reach (*)(std::string_view prefix, std::string_view typed, std::string_view roman);

// reach_of(prefix, typed, roman) for the query's i-th custom word: the last query's are kept in
// order, as every list of a key merges the same words into the same query; others by the text
// of the query and the word.
Reach custom_reach(std::string_view prefix, std::string_view typed, std::size_t i,
                   std::string_view roman, ReachOf reach_of);

}  // namespace hoana::lexicon::kept
