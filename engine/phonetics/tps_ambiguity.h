// The symbols one typed phonetic symbol may stand for when typed text is matched against
// dictionary keys: its initial form and its final forms.
#pragma once

#include <optional>
#include <span>

namespace hoana::phonetics::tps_ambiguity {

struct FamilyMember {
  char32_t symbol;
  bool final_form;  // true for the form that ends a syllable
};

// The whole family, in a fixed order, whichever member was typed; none for other characters.
std::optional<std::span<const FamilyMember>> tps_ambiguity_family(char32_t c);

}  // namespace hoana::phonetics::tps_ambiguity
