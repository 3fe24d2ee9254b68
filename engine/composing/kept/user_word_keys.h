// The keys the user's words are filed under for the walk, derived once per thread and mode:
// the same few words come with key after key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/phonetics/input_mode.h"

namespace hoana::composing::kept {

// The toneless key of a custom word's or learned phrase's reading in mode; none when it has no
// letter. from_tl_to_poj: a learned phrase's Tâi-lô reading filed for Pe̍h-ōe-jī input, which
// has a memo of its own.
std::optional<std::string> user_word_key(std::string_view reading, phonetics::InputMode mode,
                                         bool from_tl_to_poj = false);

// Appends the lookup texts the walk files a custom word's reading (learned: a learned phrase's
// Tâi-lô reading) under in mode: its key, and its "oonn" alias spelling where it has one.
void put_filing_keys(std::string_view reading, phonetics::InputMode mode, bool learned,
                     std::vector<std::string>& keys);

}  // namespace hoana::composing::kept
