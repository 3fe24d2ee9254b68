// The toneless and initials faces of a reading, as the user-data stores keep them.
#pragma once

#include <string>
#include <string_view>

namespace hoana::phonetics::derivation {

// Lower-cased, nasal marker and o͘ flattened, combining marks, digits, " " and "-" dropped.
std::string derive_notone(std::string_view reading);
// The initial of each syllable (tsh, chh, ts, ch, ph, th, kh, ng or the first letter); empty
// for fewer than two syllables.
std::string derive_abbrev(std::string_view reading);
// derive_abbrev of the reading in Pe̍h-ōe-jī.
std::string poj_abbrev_from_tl(std::string_view tl);

}  // namespace hoana::phonetics::derivation
