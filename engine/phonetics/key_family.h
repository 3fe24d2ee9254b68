// The key families of reading lookups, their namespaces and the faces keys are made of.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hoana::phonetics::key_family {

enum class KeyFamily : std::uint8_t { Tl = 0, Poj = 1, Tps = 2 };

// The key namespaces of each family, colon included, indexed by KeyFamily: every key of the
// dictionary begins with one of them or with kHanziPrefix.
struct FamilyPrefixes {
  std::string_view exact;   // "tl:"
  std::string_view abbrev;  // "tl-abbrev:", the keys of initials
};
inline constexpr std::array<FamilyPrefixes, 3> kFamilyPrefixes = {{
    {"tl:", "tl-abbrev:"},
    {"poj:", "poj-abbrev:"},
    {"tps:", "tps-abbrev:"},
}};

constexpr std::string_view namespace_prefix(KeyFamily family) {
  return kFamilyPrefixes[static_cast<std::size_t>(family)].exact;
}
constexpr std::string_view abbrev_prefix(KeyFamily family) {
  return kFamilyPrefixes[static_cast<std::size_t>(family)].abbrev;
}
// The namespace of Han-character keys.
inline constexpr std::string_view kHanziPrefix = "hanzi:";

// "tl", "poj", "tps"
constexpr std::string_view family_name(KeyFamily family) {
  const std::string_view prefix = namespace_prefix(family);
  return prefix.substr(0, prefix.size() - 1);
}

// The whole argument must be one of the three namespace prefixes, colon included.
std::optional<KeyFamily> from_prefix(std::string_view prefix);
// The namespaced exact key of a typed reading (phonetic symbols for Tps).
std::string search_key(KeyFamily family, std::string_view reading);
// The toneless face of a stored Tâi-lô reading, without separators or prefix.
std::string toneless_face(KeyFamily family, std::string_view reading);
// The Poj toneless face from the reading's Pe̍h-ōe-jī display form.
std::string poj_toneless_face_of_display(std::string_view poj_display);

// tl:x → tl-abbrev:x; none without a colon or for a key that already is an abbreviation.
std::optional<std::string> abbrev_family_key(std::string_view key);
// tl-abbrev:x → (tl, x), views into the key; none for any other key.
std::optional<std::pair<std::string_view, std::string_view>> split_abbrev_family_key(
    std::string_view key);

}  // namespace hoana::phonetics::key_family
