// Text rules for headword and reading fields: trimming, splitting alternatives, the checks
// that tell a romanised reading from something else, and Unicode composition.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dictbuild/source_entry.h"

namespace hoana::dictbuild::reading_text {

// Without leading and trailing white space (Unicode White_Space, plus U+200B and U+FEFF).
std::string_view trim(std::string_view text);

struct Split {
  std::vector<std::string_view> parts;  // trimmed, never empty
  std::vector<OddKind> odd;             // what was met on the way, each kind once
};

// Readings of one field: `separator` separates them; "、" too, which some rows use by mistake.
// With `parentheses`, "a(b)" gives the readings a and b when b is romanised, and a alone
// otherwise (b is then a note such as "男").
Split split_readings(std::string_view field, bool parentheses, char separator = '/');

// Headwords of one field, separated by "、".
Split split_headwords(std::string_view field);

// Holds a Latin letter, and no letter of another script and no U+FFFD.
bool is_romanised(std::string_view text);

// Holds at least one Han ideograph.
bool has_ideograph(std::string_view text);

// Number of code points when every one is a Han ideograph, else 0.
std::size_t ideograph_count(std::string_view text);

// Canonical composition (NFC); `changed` tells whether the text was not composed already.
std::string compose(std::string_view text, bool& changed);

// Full Unicode lower-casing, for comparing readings that differ only in capitals.
std::string fold_case(std::string_view text);

}  // namespace hoana::dictbuild::reading_text
