// The search keys of the custom words lately asked for, kept per thread: ranking asks for the
// keys of every listed custom word several times a key, and a derivation costs microseconds.
// The keys are a pure function of the word's roman text: nothing invalidates them but the cap.
#pragma once

#include <string_view>
#include <vector>

#include "engine/phonetics/custom_search.h"

namespace hoana::phonetics::kept {

// derive(roman), made again only for a text not asked for since the keys started again.
std::vector<custom_search::CustomSearchKey> custom_search_keys(
    std::string_view roman,
    std::vector<custom_search::CustomSearchKey> (*derive)(std::string_view roman));

}  // namespace hoana::phonetics::kept
