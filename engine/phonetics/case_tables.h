// Upper- and lower-case forms of the tone-marked vowels and syllabic nasals, for the cases
// plain Unicode case mapping gets wrong in romanised Taiwanese (Óo, not ÓO).
#pragma once

#include <string>

#include "engine/text/text_map.h"

namespace hoana::phonetics::case_tables {

// Keys and values are composed (NFC) and compared byte for byte.
using CaseTable = text::TextMap<std::string>;

const CaseTable& tl_lower_to_upper();
const CaseTable& tl_upper_to_lower();
const CaseTable& poj_lower_to_upper();
const CaseTable& poj_upper_to_lower();

}  // namespace hoana::phonetics::case_tables
