// Corpus counts matched to dictionary words. Corpus readings carry tone digits ("tua7-sing3"),
// dictionary readings tone marks ("tuā-sìng"), so both go through one reading normaliser that
// maps either form to the same canonical key.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/dictbuild/corpus.h"
#include "tools/dictbuild/source_entry.h"

namespace hoana::dictbuild {

using ReadingNormaliser = std::function<std::string(std::string_view)>;

// The canonical key of a reading: its numbered Tâi-lô face (lower case, every syllable with its
// tone digit, 1 or 4 when unmarked, no separators), so that "tuā-sìng" and "tua7-sing3" meet,
// with "0" before each neutral-tone syllable: the dictionaries' "lōo--lí" and the corpus's
// "loo7-0li2" both give "loo70li2", and "--ê" differs from "ê".
std::string canonical_reading(std::string_view reading);

// A corpus reading with each neutral-tone syllable written the dictionaries' way: the corpus's
// "0" before it becomes "--" ("loo7-0li2" → "loo7--li2", "0ah4" → "--ah4").
std::string neutral_tone_as_hyphens(std::string_view reading);

class FrequencyIndex {
 public:
  explicit FrequencyIndex(const Corpus& corpus, ReadingNormaliser normalise = canonical_reading);

  // Counts the words of another corpus too.
  void add(const Corpus& corpus);
  // Counts occurrences that are no corpus word (words in a row that spell one); canonical is
  // the reading already normalised. The token count stays.
  void add_canonical(std::string_view hanji, std::string_view canonical, std::uint32_t count);
  // Word tokens of every corpus counted.
  std::uint64_t token_count() const { return tokens_; }

  // Occurrences of this Han text with a reading of the same canonical key.
  std::uint32_t frequency(std::string_view hanji, std::string_view reading) const;

  // The Han text, U+0001, the canonical key of the reading.
  std::string key(std::string_view hanji, std::string_view reading) const;

 private:
  ReadingNormaliser normalise_;
  std::unordered_map<std::string, std::uint32_t> counts_;
  std::uint64_t tokens_ = 0;
};

// Han ideographs only, and a reading of one syllable per character, each ASCII small letters
// and a tone digit 1 to 9, joined by "-" or "--"; a neutral-tone syllable may have the
// corpus's "0" in front ("loo7-0li2", "0ah4").
bool is_well_formed_corpus_word(std::string_view hanji, std::string_view reading);

// How often words begin longer corpus words, keyed as FrequencyIndex::key: for every
// well-formed corpus word (one syllable a character), each of its leading runs of fewer than
// all of its characters, read with the syllables under it, counts once per occurrence when
// known(key) holds: 好 in 好佳哉 (ho2-ka1-tsai3), 查某 in 查某囝. These are the compounds that
// bury a word in a search by its reading, which lists every word the typed text begins.
std::unordered_map<std::string, std::uint32_t> inside_counts(
    const Corpus& corpus, const std::function<bool(const std::string& key)>& known);

struct DevCandidate {
  std::string hanji;
  std::string reading;      // the corpus's commonest spelling of it, tone digits as written
  std::uint32_t count = 0;  // all spellings with the same canonical key
};

// Well-formed corpus words with at least min_count occurrences whose Han text and canonical
// reading no dictionary entry has; commonest first, then in corpus order.
std::vector<DevCandidate> dev_candidates(const Corpus& corpus,
                                         std::span<const SourceEntry> dictionary,
                                         const ReadingNormaliser& normalise = canonical_reading,
                                         std::uint32_t min_count = 3);

}  // namespace hoana::dictbuild
