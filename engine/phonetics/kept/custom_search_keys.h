// The search keys of the custom words lately asked for, kept per thread: ranking asks for the
// keys of every listed custom word several times a key, and a derivation costs microseconds.
// The keys are a pure function of the word's roman text: nothing invalidates them but the cap.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/phonetics/custom_search.h"

namespace hoana::phonetics::kept {

using Derive = std::vector<custom_search::CustomSearchKey> (*)(std::string_view roman);
// The keys of roman of one family and form.
using DeriveForm = std::vector<std::string> (*)(std::string_view roman, std::string_view family,
                                                std::string_view form);

// derive(roman), made again only for a text not asked for since the keys started again.
std::vector<custom_search::CustomSearchKey> custom_search_keys(std::string_view roman,
                                                               Derive derive);
// derive(roman, family, form) the same way, uncopied: valid until the next call on this thread.
// None with the caches off, when nothing is kept.
const std::vector<std::string>* kept_form_keys(std::string_view roman, std::string_view family,
                                               std::string_view form, DeriveForm derive);

}  // namespace hoana::phonetics::kept
