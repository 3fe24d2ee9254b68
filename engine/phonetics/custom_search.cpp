/*
 * Makes the search keys of a user's word and the single key of a typed query, which must agree in
 * family, form and text to match. A word is first brought to a Tâi-lô reading, from which the
 * Pe̍h-ōe-jī and phonetic symbol keys follow, so its original spelling does not matter.
 * derive_keys makes the full list, form_keys one family and form of it; both are handed to the
 * kept functions as the way to compute a result. A change to the keys of one must be made in the
 * other too, or stored keys and has_custom_search_key disagree.
 */
#include "engine/phonetics/custom_search.h"

#include <algorithm>

#include "engine/phonetics/api.h"
#include "engine/phonetics/derivation.h"
#include "engine/phonetics/kept/custom_search_keys.h"
#include "engine/phonetics/normalization.h"
#include "engine/phonetics/strings.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::custom_search {
namespace {

using key_family::KeyFamily;

// Keys hold family and form as views, not copies, so both must point to text that outlives the
// keys, as these constants do.
constexpr std::string_view kTps = key_family::family_name(KeyFamily::Tps);

// Empty text counts as blank, so the callers need no separate test for it.
bool is_blank(std::string_view text) {
  for (auto item : unicode::code_points(text)) {
    if (!unicode::is_white_space(item.code_point)) return false;
  }
  return true;
}

void push_nonempty(std::vector<CustomSearchKey>& list, std::string_view family,
                   std::string_view form, std::string key) {
  if (!key.empty()) list.push_back({family, form, std::move(key)});
}

}  // namespace

std::string custom_search_reading(std::string_view roman) {
  if (tps::is_zhuyin(roman)) return tps::from_zhuyin(roman);
  return api::poj_display_to_tl_display(roman);
}

// Keeps the digits, unlike derive_notone: "Tai5-uan5" becomes "tai5uan5". Syllables without a
// digit get none here; to_tone_number must run first where they need one.
std::string fuse_latin_numeric(std::string_view text) {
  return strings::separatorless_form(
      normalization::hoana_unicode_base_form(unicode::to_lower(text)));
}

namespace {

constexpr std::string_view kForms[] = {kFormNum, kFormNotone, kFormAbbrev};

// One form of a Latin family's reading.
std::string latin_face(std::string_view form, std::string_view reading) {
  if (form == kFormNum) return fuse_latin_numeric(api::to_tone_number(reading));
  if (form == kFormNotone) return derivation::derive_notone(reading);
  return derivation::derive_abbrev(reading);
}

// One form of the phonetic symbols of a Tâi-lô reading.
std::string tps_face(std::string_view form, std::string_view tl) {
  if (form == kFormNum) return tps::tps_num_from_tl(tl);
  if (form == kFormNotone) return tps::tps_notone_from_tl(tl);
  return tps::tps_abbrev_from_tl(tl);
}

}  // namespace

void push_latin_family(std::vector<CustomSearchKey>& list, KeyFamily family,
                       std::string_view reading) {
  const std::string_view name = key_family::family_name(family);
  // The order of kForms sets the order of the keys. A one-syllable reading has no abbreviation,
  // and push_nonempty drops it.
  for (const std::string_view form : kForms)
    push_nonempty(list, name, form, latin_face(form, reading));
}

// Keeps the first of equal keys and the order of the rest. Family and form are compared too, so
// the same text under "tl" and "poj" stays twice. Each key is checked against all those kept,
// which suits short lists.
std::vector<CustomSearchKey> dedup_nonempty(std::vector<CustomSearchKey> keys) {
  std::vector<CustomSearchKey> out;
  out.reserve(keys.size());
  for (CustomSearchKey& key : keys) {
    if (key.key.empty()) continue;
    bool seen = false;
    for (const CustomSearchKey& kept : out) seen |= kept == key;
    if (!seen) out.push_back(std::move(key));
  }
  return out;
}

namespace {

std::vector<CustomSearchKey> derive_keys(std::string_view roman) {
  if (is_blank(roman)) return {};
  const std::string tl = custom_search_reading(roman);
  // Made from the Tâi-lô reading rather than from roman, which may be in phonetic symbols.
  const std::string poj = api::tl_display_to_poj_display(tl);
  std::vector<CustomSearchKey> keys;
  // Room for the most there can be: three forms each for tl, poj, tps and the tps variants.
  keys.reserve(12);
  push_latin_family(keys, KeyFamily::Tl, tl);
  push_latin_family(keys, KeyFamily::Poj, poj);
  // Worked out once because both loops below use them.
  const std::pair<std::string_view, std::string> faces[] = {
      {kFormNum, tps_face(kFormNum, tl)},
      {kFormNotone, tps_face(kFormNotone, tl)},
      {kFormAbbrev, tps_face(kFormAbbrev, tl)},
  };
  for (const auto& [form, face] : faces) push_nonempty(keys, kTps, form, face);
  // Typed ㄛ finds a word whose symbols write ㄜ.
  for (const auto& [form, face] : faces)
    push_nonempty(keys, kTps, form, tps::tps_notone_or_variant(face));
  // A face that the variant step leaves unchanged is in the list twice until here.
  return dedup_nonempty(std::move(keys));
}

}  // namespace

std::vector<CustomSearchKey> derive_custom_search_keys(std::string_view roman) {
  return kept::custom_search_keys(roman, derive_keys);
}

namespace {

// The keys derive_keys makes of roman in one family and form, without the others: a full custom
// dictionary puts hundreds of words new to a session through abbreviations, each asked for one
// form, where all twelve keys cost several times as much.
std::vector<std::string> form_keys(std::string_view roman, std::string_view family,
                                   std::string_view form) {
  std::vector<std::string> keys;
  // Without this test an unknown form would get the abbreviation, the fallback of latin_face and
  // tps_face. An unknown family gets no keys.
  const bool known_form = std::find(std::begin(kForms), std::end(kForms), form) != std::end(kForms);
  if (!known_form || is_blank(roman)) return keys;
  const std::string tl = custom_search_reading(roman);
  if (family == key_family::family_name(KeyFamily::Tl)) {
    keys.push_back(latin_face(form, tl));
  } else if (family == key_family::family_name(KeyFamily::Poj)) {
    keys.push_back(latin_face(form, api::tl_display_to_poj_display(tl)));
  } else if (family == kTps) {
    keys.push_back(tps_face(form, tl));
    keys.push_back(tps::tps_notone_or_variant(keys.front()));
  }
  // Duplicates may stay, since the list is only searched, but an empty key must not match an empty
  // query.
  std::erase_if(keys, [](const std::string& k) { return k.empty(); });
  return keys;
}

}  // namespace

bool has_custom_search_key(std::string_view roman, std::string_view family, std::string_view form,
                           std::string_view key) {
  const auto equal = [&](const std::string& k) { return k == key; };
  // A null result means nothing is kept for this request, and the keys are then derived for this
  // call alone.
  if (const auto* kept = kept::kept_form_keys(roman, family, form, form_keys)) {
    return std::any_of(kept->begin(), kept->end(), equal);
  }
  const std::vector<std::string> keys = form_keys(roman, family, form);
  return std::any_of(keys.begin(), keys.end(), equal);
}

std::optional<CustomSearchKey> derive_custom_query_key(std::string_view text,
                                                       std::string_view input_mode) {
  if (is_blank(text)) return std::nullopt;
  CustomSearchKey key;
  // Phonetic symbols are recognised from the text itself, whatever the input mode; the mode only
  // chooses between the two Latin families.
  if (tps::is_zhuyin(text)) {
    bool marked = false;
    for (auto item : unicode::code_points(text)) marked |= tps::is_tps_tone_mark(item.code_point);
    key = {kTps, marked ? kFormNum : kFormNotone, tps::key_symbols(text, true)};
  } else {
    const KeyFamily family =
        api::parse_input_mode(input_mode) == InputMode::Poj ? KeyFamily::Poj : KeyFamily::Tl;
    bool numbered = false;
    // One digit anywhere makes it a numbered query: "tai5uan5" is looked up under num, "taiuan"
    // under notone. Tone marks without digits do not count, so "tâi" is looked up as "tai".
    for (char c : text) numbered |= unicode::is_ascii_digit(static_cast<unsigned char>(c));
    key = {key_family::family_name(family), numbered ? kFormNum : kFormNotone,
           numbered ? fuse_latin_numeric(text) : derivation::derive_notone(text)};
  }
  // Text that is not blank can still leave nothing, such as a lone "-".
  if (key.key.empty()) return std::nullopt;
  return key;
}

}  // namespace hoana::phonetics::custom_search
