// The keys under which a user's own word is stored, and the one key to query them with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/phonetics/key_family.h"

namespace hoana::phonetics::custom_search {

struct CustomSearchKey {
  std::string_view family;  // "tl", "poj" or "tps"
  std::string_view form;    // "num", "notone" or "abbrev"
  std::string key;          // never empty
  bool operator==(const CustomSearchKey&) const = default;
};

inline constexpr std::string_view kFormNum = "num";
inline constexpr std::string_view kFormNotone = "notone";
inline constexpr std::string_view kFormAbbrev = "abbrev";

// The Tâi-lô reading of a user word's roman text (phonetic symbols or either romanisation).
std::string custom_search_reading(std::string_view roman);
// tl, poj, then tps keys, each num, notone, abbrev, then the ㄛ variants; no key twice.
std::vector<CustomSearchKey> derive_custom_search_keys(std::string_view roman);
// Whether one of roman's search keys is of the family and form and equal to key; only that
// family and form is derived, and kept for roman, read in place.
bool has_custom_search_key(std::string_view roman, std::string_view family, std::string_view form,
                           std::string_view key);
// The query key of raw typed input under the configured input-mode string; never "abbrev".
std::optional<CustomSearchKey> derive_custom_query_key(std::string_view text,
                                                       std::string_view input_mode);

// Building blocks of the operations above.
void push_latin_family(std::vector<CustomSearchKey>& list, key_family::KeyFamily family,
                       std::string_view reading);
// Lower-cased base form of tone-numbered text without " " and "-".
std::string fuse_latin_numeric(std::string_view text);
std::vector<CustomSearchKey> dedup_nonempty(std::vector<CustomSearchKey> keys);

}  // namespace hoana::phonetics::custom_search
