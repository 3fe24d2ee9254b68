// Keys of the phonetic-symbol keyboard: the phonetics adjust what a key inserts, and a space
// only ever separates two syllable letters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hoana::composing::transition {

// The new raw input and caret after `key`; none when the key changes nothing.
std::optional<std::pair<std::string, std::size_t>> tps_key_before_caret(std::string_view raw,
                                                                        std::size_t caret,
                                                                        std::string_view key);

}  // namespace hoana::composing::transition
