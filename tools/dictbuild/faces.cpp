/*
 * Turns a Tâi-lô reading into the prefixed key texts a record is found under, and gathers the
 * syllables of readings into a sorted key list. Both paths derive a face per family, put the
 * namespace prefix in front and add spelling variants. record_key_texts works on one record and
 * keeps no state. SyllableSet first collects bare syllables in tl_ and poj_ through add_reading,
 * add_every_valid_syllable and merge, and keys() expands them with tone digits and symbol
 * spellings at the end, so it covers only what was added before the call.
 */
#include "tools/dictbuild/faces.h"

#include <algorithm>
#include <optional>

#include "engine/phonetics/api.h"
#include "engine/phonetics/derivation.h"
#include "engine/phonetics/key_family.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tables.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"

namespace hoana::dictbuild::faces {

namespace {

using phonetics::key_family::KeyFamily;
using phonetics::key_family::namespace_prefix;
using phonetics::key_family::search_key;

using phonetics::key_family::abbrev_prefix;
using phonetics::key_family::kHanziPrefix;

// Collects key texts, skipping those whose face is empty.
class KeyTexts {
 public:
  void add(std::string_view ns, std::string_view face) {
    if (face.empty()) return;
    std::string key(ns);
    key.append(face);
    keys_.push_back(std::move(key));
  }
  // Callable only on an rvalue, since it moves the list out. Different derivations can give the
  // same text, and unique drops only neighbours that are equal, so the sort has to come first.
  std::vector<std::string> finish() && {
    std::ranges::sort(keys_);
    keys_.erase(std::ranges::unique(keys_).begin(), keys_.end());
    return std::move(keys_);
  }

 private:
  std::vector<std::string> keys_;
};

// The numbered face as the lookups key it: every syllable with its digit, lower case.
std::string numbered_key(KeyFamily family, std::string_view roman) {
  const std::string face = family == KeyFamily::Poj
                               ? phonetics::syllable::poj_num_syllable_ends_from_tl(roman).face
                               : phonetics::syllable::tl_num_syllable_ends_from_tl(roman).face;
  return search_key(family, face);
}

// A face, and its "oonn" spelling when it holds "onn": typed "hoonn" meets the reading honn.
void add_with_nasal_alias(KeyTexts& keys, KeyFamily family, std::string_view face) {
  keys.add(namespace_prefix(family), face);
  if (auto alias = phonetics::syllable::nasal_oo_alias_spelling(face)) {
    keys.add(namespace_prefix(family), *alias);
  }
}

// Readings the symbols cannot write (a Latin syllable left over, punctuation of a proverb)
// give faces no phonetic-symbol input can type.
bool is_symbol_text(std::string_view face) {
  // An empty face passes this test; the callers' own empty checks keep a bare prefix from becoming
  // a key.
  for (auto [c, offset, length] : phonetics::unicode::code_points(face)) {
    if (!phonetics::tps::is_phonetic_symbol(c) && !phonetics::tps::is_tps_tone_mark(c)) {
      return false;
    }
  }
  return true;
}

// A phonetic-symbol face, and its ㄛ spelling when it holds ㄜ.
void add_with_o_variant(KeyTexts& keys, std::string_view ns, std::string_view face) {
  if (!is_symbol_text(face)) return;
  keys.add(ns, face);
  keys.add(ns, phonetics::tps::tps_notone_or_variant(face));
}

// The key must start with the family's prefix, which is cut off by length without being compared.
// The result points into key, so the key's string has to outlive it.
std::string_view without_prefix(std::string_view key, KeyFamily family) {
  return key.substr(namespace_prefix(family).size());
}

void add_latin_family(KeyTexts& keys, KeyFamily family, std::string_view roman,
                      std::string_view written) {
  // The numbered face, and the search key of the reading as written, which for a reading
  // without tone marks is its toneless face.
  const std::string numbered = numbered_key(family, roman);
  // The prefix comes off so that the alias is worked out on the face alone; add_with_nasal_alias
  // puts it back on both spellings.
  add_with_nasal_alias(keys, family, without_prefix(numbered, family));
  const std::string searched = search_key(family, written);
  add_with_nasal_alias(keys, family, without_prefix(searched, family));
  add_with_nasal_alias(keys, family, phonetics::key_family::toneless_face(family, roman));
}

// The syllable's letters when it is one whole syllable in lower-case ASCII.
std::optional<std::string> syllable_base(std::string_view segment) {
  // Trailing tone digits go first, so "Hoo5" gives "hoo". A segment of digits alone ends up empty
  // and is refused, as is one with a hyphen, an inner digit or a non-ASCII byte.
  while (!segment.empty() && segment.back() >= '0' && segment.back() <= '9') {
    segment.remove_suffix(1);
  }
  if (segment.empty()) return std::nullopt;
  std::string base;
  base.reserve(segment.size());
  for (char c : segment) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return std::nullopt;
    base += c;
  }
  if (!phonetics::syllable::is_valid_syllable(base)) return std::nullopt;
  return base;
}

// A Tâi-lô syllable as Tâi-lô writes it: some readings spell a syllable the Pe̍h-ōe-jī way
// ("chha"), which the syllable check accepts but Tâi-lô input never types.
std::optional<std::string> tl_syllable_base(std::string_view segment) {
  auto base = syllable_base(segment);
  // A syllable that normalising would alter is dropped, not converted, so the Tâi-lô set never
  // gains a spelling the reading did not contain.
  if (base && phonetics::syllable::normalize_to_tl(*base) != *base) return std::nullopt;
  return base;
}

// Each end is the exclusive byte offset of a syllable and the next syllable starts there: ends 4
// and 8 give bytes 0 to 3 and 4 to 7. Pieces base_of refuses are skipped, but start still moves
// past them.
template <typename Base>
void add_bases(const phonetics::syllable::FaceEnds& face, Base base_of,
               std::set<std::string>& out) {
  std::size_t start = 0;
  for (std::uint32_t end : face.ends) {
    if (auto base = base_of(std::string_view(face.face).substr(start, end - start))) {
      out.insert(std::move(*base));
    }
    start = end;
  }
}

constexpr std::string_view kToneDigits = "123456789";

void add_latin_syllables(std::string_view ns, const std::set<std::string>& bases,
                         std::set<std::string>& out) {
  for (const std::string& base : bases) {
    std::vector<std::string> spellings = {base};
    if (auto alias = phonetics::syllable::nasal_oo_alias_spelling(base)) {
      spellings.push_back(std::move(*alias));
    }
    for (const std::string& spelling : spellings) {
      // Each spelling gives ten keys, the bare one and one per digit, so a base with an alias
      // gives twenty. No check is made that the syllable occurs in that tone.
      std::string key = std::string(ns) + spelling;
      out.insert(key);
      for (char digit : kToneDigits) out.insert(key + digit);
    }
  }
}

}  // namespace

// The readings are always keyed in all three families; readings_only leaves out the abbreviations
// and the Han text. Every derivation starts from roman, with poj serving only as the written form
// for the Pe̍h-ōe-jī search key.
std::vector<std::string> record_key_texts(std::string_view hanji, std::string_view roman,
                                          bool readings_only) {
  KeyTexts keys;
  const std::string poj = phonetics::api::rewrite_display(roman, phonetics::api::RewriteTarget::Poj,
                                                          /*keep=*/false);
  add_latin_family(keys, KeyFamily::Tl, roman, roman);
  add_latin_family(keys, KeyFamily::Poj, roman, poj);

  // These stay named strings because without_prefix returns views into them.
  const std::string tps_numbered =
      search_key(KeyFamily::Tps, phonetics::tps::tps_num_from_tl(roman));
  const std::string tps_toneless =
      search_key(KeyFamily::Tps, phonetics::tps::tps_notone_from_tl(roman));
  const std::string_view tps = namespace_prefix(KeyFamily::Tps);
  add_with_o_variant(keys, tps, without_prefix(tps_numbered, KeyFamily::Tps));
  add_with_o_variant(keys, tps, without_prefix(tps_toneless, KeyFamily::Tps));

  if (readings_only) return std::move(keys).finish();
  keys.add(abbrev_prefix(KeyFamily::Tl), phonetics::derivation::derive_abbrev(roman));
  keys.add(abbrev_prefix(KeyFamily::Poj), phonetics::derivation::poj_abbrev_from_tl(roman));
  add_with_o_variant(keys, abbrev_prefix(KeyFamily::Tps),
                     phonetics::tps::tps_abbrev_from_tl(roman));

  keys.add(kHanziPrefix, hanji);
  return std::move(keys).finish();
}

// Empty pieces are not counted, and the result is held between 1 and 255: a text with no syllable
// gives 1, and one with 300 gives 255.
unsigned syllable_count(std::string_view roman) {
  std::size_t count = 0;
  for (std::string_view piece : phonetics::api::tl_syllables(roman)) count += !piece.empty();
  return static_cast<unsigned>(std::clamp<std::size_t>(count, 1, 255));
}

// The same reading is split once per family. Only the Tâi-lô side refuses syllables that
// normalising would change, so the two sets can hold different syllables.
void SyllableSet::add_reading(std::string_view roman) {
  add_bases(phonetics::syllable::tl_num_syllable_ends_from_tl(roman), tl_syllable_base, tl_);
  add_bases(phonetics::syllable::poj_num_syllable_ends_from_tl(roman), syllable_base, poj_);
}

void SyllableSet::add_every_valid_syllable() {
  for (std::string_view initial : phonetics::tables::TL_INITIALS) {
    for (std::string_view final : phonetics::tables::TL_FINALS) {
      // Tries every initial with every final and keeps the pairs that the syllable check accepts,
      // so the set also covers syllables that no reading contains.
      const std::string base = std::string(initial) + std::string(final);
      if (phonetics::syllable::is_valid_syllable(base)) add_reading(base);
    }
  }
}

// A plain union, so the order in which sets are merged does not affect keys().
void SyllableSet::merge(const SyllableSet& other) {
  tl_.insert(other.tl_.begin(), other.tl_.end());
  poj_.insert(other.poj_.begin(), other.poj_.end());
}

// The std::set puts the keys of all namespaces in one byte order without duplicates.
std::vector<std::string> SyllableSet::keys() const {
  std::set<std::string> out;
  add_latin_syllables(namespace_prefix(KeyFamily::Tl), tl_, out);
  add_latin_syllables(namespace_prefix(KeyFamily::Poj), poj_, out);

  const std::string_view tps = namespace_prefix(KeyFamily::Tps);
  // Takes a whole key, so the prefix is removed to test the face. An empty face is refused here
  // because out, unlike KeyTexts, would accept the bare prefix.
  const auto add_tps = [&](const std::string& key) {
    const std::string_view face = without_prefix(key, KeyFamily::Tps);
    if (face.empty() || !is_symbol_text(face)) return;
    out.insert(key);
    const std::string variant = phonetics::tps::tps_notone_or_variant(face);
    if (!variant.empty()) out.insert(std::string(tps) + variant);
  };
  // Symbol keys come from the Tâi-lô set alone, so a syllable held only in poj_ adds none. Each
  // base is tried without a tone and then with the digits 1 to 9; results that coincide collapse
  // in out.
  for (const std::string& base : tl_) {
    add_tps(search_key(KeyFamily::Tps, phonetics::tps::tps_notone_from_tl(base)));
    for (char digit : kToneDigits) {
      add_tps(search_key(KeyFamily::Tps, phonetics::tps::tps_num_from_tl(base + digit)));
    }
  }
  return {out.begin(), out.end()};
}

}  // namespace hoana::dictbuild::faces
