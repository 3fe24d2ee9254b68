// Word sequences of the corpus: two or three words in a row, not across punctuation, each of
// Han text with one syllable a character. A collocation the corpus writes as separate words
// (a verb and its object, a noun and a place word) becomes one edge of the continuous lookup
// when it is a record of its own, and a dictionary word the corpus splits gets the counts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/dictbuild/corpus.h"

namespace hoana::dictbuild {

struct PhraseCandidate {
  std::string hanji;
  std::string reading;      // the words' readings joined by "-", tone digits as the corpus writes
  std::string canonical;    // canonical_reading of it
  std::uint32_t words = 0;  // 2 or 3
  std::uint32_t count = 0;  // all spellings with the same Han text and canonical reading
};

// Every sequence seen at least min_count times, commonest first, then by Han text and
// reading, so the order is the same on every machine.
std::vector<PhraseCandidate> phrase_candidates(const Corpus& corpus, std::uint32_t min_count);

}  // namespace hoana::dictbuild
