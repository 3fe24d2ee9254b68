// What the texts of a stored entry may hold: what a composition can type and a CSV line can
// carry back.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/userdata/custom/custom_dictionary_error.h"
#include "engine/userdata/custom/custom_dictionary_row.h"

namespace hoana::userdata::custom_dictionary {

// As many characters as the raw input of a composition may hold: a longer reading can never be
// typed, and a longer word would only slow every key whose prefix it matches.
inline constexpr std::size_t kMaxEntryCharacters = 256;

// Why the row, its reading in stored form, cannot be stored: a line break in either text (a
// CSV export would split it, and its import keep only the first line), or a text longer than
// kMaxEntryCharacters. Nothing when it can.
std::optional<CustomDictionaryError> unfit_text(const CustomDictionaryRow& stored);

}  // namespace hoana::userdata::custom_dictionary
