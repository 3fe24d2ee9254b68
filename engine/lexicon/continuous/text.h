// Small tests on key and reading texts shared by the continuous lookups.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/phonetics/key_family.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"

namespace hoana::lexicon::continuous::text {

inline bool has_ascii_digit(std::string_view s) {
  for (const char c : s) {
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

inline bool has_tps_tone_mark(std::string_view s) {
  for (auto item : phonetics::unicode::code_points(s)) {
    if (phonetics::tps::is_tps_tone_mark(item.code_point)) return true;
  }
  return false;
}

// The family of a "tl:", "poj:" or "tps:" key and the text after its prefix.
inline std::optional<std::pair<phonetics::key_family::KeyFamily, std::string_view>> reading_key(
    std::string_view key) {
  const std::size_t colon = key.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto family = phonetics::key_family::from_prefix(key.substr(0, colon + 1));
  if (!family) return std::nullopt;
  return std::pair{*family, key.substr(colon + 1)};
}

// A phonetic-symbol face, or its spelling with ㄛ for ㄜ, begins with typed.
inline bool tps_face_begins_with(std::string_view face, std::string_view typed) {
  if (face.starts_with(typed)) return true;
  const std::string variant = phonetics::tps::tps_notone_or_variant(face);
  return !variant.empty() && std::string_view(variant).starts_with(typed);
}

}  // namespace hoana::lexicon::continuous::text
