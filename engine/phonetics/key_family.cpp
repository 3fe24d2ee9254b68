/*
 * Builds and takes apart the prefixed keys of reading lookups. search_key puts a family's
 * namespace before the reading's symbols or compact numbered form, while toneless_face reaches a
 * form without tones or prefix by a different route for each family. The abbreviation functions
 * work on the text of a key alone: one puts a suffix before the first colon, the other takes it
 * off again.
 */
#include "engine/phonetics/key_family.h"

#include "engine/phonetics/api.h"
#include "engine/phonetics/normalization.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tables.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::key_family {
namespace {

constexpr std::string_view kAbbrev = "-abbrev";

std::string without_ascii_digits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Going byte by byte is enough, since no byte of a multi-byte UTF-8 character can equal an
    // ASCII digit.
    if (!unicode::is_ascii_digit(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

}  // namespace

std::string poj_toneless_face_of_display(std::string_view poj) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= poj.size(); ++i) {
    // The index runs one past the end so that the last piece is closed like the others.
    if (i < poj.size() && poj[i] != '-' && poj[i] != ' ') continue;
    if (i > start) {
      const std::string decomposed = unicode::nfd(std::string_view(poj).substr(start, i - start));
      std::string unmarked;
      for (auto [cp, offset, length] : unicode::code_points(decomposed)) {
        // Only tone marks are dropped; the dot of o͘ is a separate code point here and stays for
        // normalize_to_poj.
        if (!tables::tone_of_combining(cp)) unmarked.append(decomposed, offset, length);
      }
      out += without_ascii_digits(syllable::normalize_to_poj(unicode::to_lower(unmarked)));
    }
    start = i + 1;
  }
  return out;
}

namespace {

std::string poj_toneless_face(std::string_view reading) {
  return poj_toneless_face_of_display(api::tl_display_to_poj_display(reading));
}

}  // namespace

std::optional<KeyFamily> from_prefix(std::string_view prefix) {
  for (KeyFamily family : {KeyFamily::Tl, KeyFamily::Poj, KeyFamily::Tps}) {
    if (prefix == namespace_prefix(family)) return family;
  }
  return std::nullopt;
}

std::string search_key(KeyFamily family, std::string_view reading) {
  std::string key(namespace_prefix(family));
  // Tl and Poj share this body and differ only in prefix: "Tâi-gí" gives "tl:tai5gi2" or
  // "poj:tai5gi2".
  key += family == KeyFamily::Tps ? tps::key_symbols(reading, false)
                                  : normalization::normalize_input(reading);
  return key;
}

std::string toneless_face(KeyFamily family, std::string_view reading) {
  switch (family) {
    case KeyFamily::Poj:
      return poj_toneless_face(reading);
    case KeyFamily::Tps:
      return tps::tps_notone_from_tl(reading);
    case KeyFamily::Tl:
      break;
  }
  return without_ascii_digits(normalization::normalize_input(reading));
}

std::optional<std::string> abbrev_family_key(std::string_view key) {
  const std::size_t colon = key.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view family = key.substr(0, colon);
  if (family.ends_with(kAbbrev)) return std::nullopt;
  std::string out(family);
  out.append(kAbbrev).append(key.substr(colon));
  return out;
}

std::optional<std::pair<std::string_view, std::string_view>> split_abbrev_family_key(
    std::string_view key) {
  const std::size_t colon = key.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view family = key.substr(0, colon);
  if (!family.ends_with(kAbbrev)) return std::nullopt;
  // For "tl-abbrev:tg" the colon is at 9 and the suffix has 7 characters, so the first 2 are the
  // family.
  return std::pair{family.substr(0, family.size() - kAbbrev.size()), key.substr(colon + 1)};
}

}  // namespace hoana::phonetics::key_family
