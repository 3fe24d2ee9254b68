// The keys a record is found under in "dictionary.fst" and the syllables "syllables.fst"
// holds, both derived with the phonetics' own key functions, so that a key the lookups form
// from typed text is byte for byte a key written here.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hoana::dictbuild::faces {

// Every key text (namespace, ":", face) of a record with this Han text (may be empty) and this
// Tâi-lô reading: numbered, toneless and "oonn" faces in tl: and poj:, numbered and toneless
// faces with their ㄜ→ㄛ variants in tps:, the initials in the three abbreviation namespaces,
// and the Han text in hanzi:. Sorted, each once; empty faces give no key. A phrase of words
// in a row is no word of the dictionary, only an edge of the continuous lookup: readings_only
// leaves out the abbreviations, which nobody types for it, and the Han text, by which the
// engine tells a compound word from words in a row.
std::vector<std::string> record_key_texts(std::string_view hanji, std::string_view roman,
                                          bool readings_only = false);

// The number of syllables of a reading: its non-empty pieces between "-", " " and tab,
// clamped to 1..255.
unsigned syllable_count(std::string_view roman);

// The syllables of the readings added, under the namespace of each script, in the forms the
// composing engine's syllabifier asks for: without tone and with each tone digit 1 to 9 in
// tl: and poj: (lower case, ⁿ and o͘ spelt nn and oo, and the "oonn" spelling of "onn"), and
// without tone and with each tone's mark in tps:.
class SyllableSet {
 public:
  void add_reading(std::string_view roman);
  // Every initial with every final that the phonetics' syllable check accepts, whether a
  // record reads it or not: the syllabifier must split what a user's own words may hold.
  void add_every_valid_syllable();
  void merge(const SyllableSet& other);
  // Sorted keys: "poj:…", "tl:…", "tps:…".
  std::vector<std::string> keys() const;

 private:
  std::set<std::string> tl_;   // Tâi-lô syllables without tone
  std::set<std::string> poj_;  // Pe̍h-ōe-jī syllables without tone
};

}  // namespace hoana::dictbuild::faces
