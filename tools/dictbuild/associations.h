// Next-word associations from the corpus: each pair of adjacent words whose two words are
// dictionary records gives the second word as a continuation of the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/lexicon/association_reader.h"
#include "tools/dictbuild/corpus.h"
#include "tools/dictbuild/corpus_index.h"
#include "tools/dictbuild/records.h"

namespace hoana::dictbuild {

// Continuations kept per key, the most frequent ones; next-word lists show far fewer.
inline constexpr std::size_t kMaxContinuations = 64;

// The association sources among the record source bits: kautian … khpoo, bits 0 to 8.
inline constexpr std::uint16_t kAssociationSourceBits = 0x1FF;

struct AssociationKey {
  std::string key;  // word_key(word, reading), or one Han character alone
  std::vector<lexicon::association_reader::AssociationEntry> entries;  // highest score first
};

struct Associations {
  std::vector<AssociationKey> keys;      // ascending by key
  std::size_t pairs_used = 0;            // corpus pairs that gave an entry
  std::size_t pairs_without_record = 0;  // a word of the pair is no record
};

// The association sources of an entry: those that hold either word, so that the entry shows
// whenever one of them is on; all nine when neither word is theirs (dev words), as the
// prediction's own record filter still hides a word whose source is off.
std::uint16_t association_mask(const BuildRecord& first, const BuildRecord& next);

// Full keys: the first word as displayed (its Han text, else its reading), 0x01, its reading;
// one per record of the first word. Short keys: the first word's last character when it is a
// Han ideograph, gathering the continuations of every word that ends in it. An entry's score is
// the pair count (summed over corpus spellings of the same words), its source mask
// association_mask. The continuation is the word's record with the smallest order key.
// Words are matched to records through the index's keys (Han text and canonical reading).
Associations build_associations(const Corpus& corpus, const FrequencyIndex& index,
                                std::span<const BuildRecord> records);

}  // namespace hoana::dictbuild
