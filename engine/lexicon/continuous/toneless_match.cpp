/*
 * Checks a reading against toneless typed text by building the reading's toneless face and
 * comparing, first as it stands and then in its accepted alternative spelling. One function asks
 * for the whole face, the other only for its beginning.
 */
#include "engine/lexicon/continuous/toneless_match.h"

#include <optional>
#include <string>

#include "engine/lexicon/continuous/text.h"
#include "engine/phonetics/key_family.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tps.h"

namespace hoana::lexicon::continuous::toneless_match {

using phonetics::key_family::KeyFamily;

bool matches_continuous_toneless_key(std::string_view key, std::string_view reading) {
  const auto parsed = text::reading_key(key);
  if (!parsed) return true;
  const auto [family, typed] = *parsed;
  if (family == KeyFamily::Tps) {
    // A typed tone cannot be compared with a toneless face, so such keys pass here unchecked.
    if (text::has_tps_tone_mark(typed)) return true;
    const std::string face = phonetics::key_family::toneless_face(family, reading);
    if (face == typed) return true;
    const std::string variant = phonetics::tps::tps_notone_or_variant(face);
    return !variant.empty() && variant == typed;
  }
  if (text::has_ascii_digit(typed)) return true;
  const std::string face = phonetics::key_family::toneless_face(family, reading);
  if (face == typed) return true;
  const std::optional<std::string> alias = phonetics::syllable::nasal_oo_alias_spelling(face);
  return alias && *alias == typed;
}

bool starts_with_face_or_nasal_oo_alias(std::string_view face, std::string_view typed) {
  if (face.starts_with(typed)) return true;
  // Until typed holds the full "oonn" the alias is not tried: "hoon" does not begin "honn" and is
  // refused, while "hoonn" matches through the alias.
  if (typed.find("oonn") == std::string_view::npos) return false;
  const std::optional<std::string> alias = phonetics::syllable::nasal_oo_alias_spelling(face);
  return alias && std::string_view(*alias).starts_with(typed);
}

}  // namespace hoana::lexicon::continuous::toneless_match
