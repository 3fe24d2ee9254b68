// Upper- and lower-case forms of the tone-marked vowels and syllabic nasals, for the cases
// plain Unicode case mapping gets wrong in romanised Taiwanese (Óo, not ÓO).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hoana::phonetics::case_tables {

// Lets a table be searched with a string_view, without building a key string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

// Keys and values are composed (NFC) and compared byte for byte.
using CaseTable = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

const CaseTable& tl_lower_to_upper();
const CaseTable& tl_upper_to_lower();
const CaseTable& poj_lower_to_upper();
const CaseTable& poj_upper_to_lower();

}  // namespace hoana::phonetics::case_tables
