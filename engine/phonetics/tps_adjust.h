// What a phonetic-symbol key really inserts while the user types: an initial-form symbol may
// close the syllable as its final twin, and a few symbols change the one before the caret.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace hoana::phonetics::tps_adjust {

struct TpsAdjustment {
  std::string adjusted;                     // inserted at the caret
  std::optional<std::string> replace_last;  // replaces the character before the caret first
  bool operator==(const TpsAdjustment&) const = default;
};

// The spacing tone marks of the tone tables (ˋ ˪ ˊ ˇ ˫ ˙ ˆ); the combining dot is not one.
const std::unordered_set<char32_t>& tone_mark_chars();
// The tone marks above and the twenty symbols that can only end a syllable.
const std::unordered_set<char32_t>& syllable_boundary_chars();

// `incoming` is the key's text (one symbol, or "9"); `raw_input` the composition before the
// caret.
TpsAdjustment adjust(std::string_view incoming, std::string_view raw_input);

}  // namespace hoana::phonetics::tps_adjust
