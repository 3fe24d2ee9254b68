// What one span's best word reads of the user's rows, so that the best words ranked with one set
// of rows serve every other set that agrees with it on those reads. A span's best word (see
// lexicon::continuous::best_candidate_for_key_with_barriers) reads of the rows only:
// - the custom words and learned phrases matched to the span;
// - the usage rows and context ranks of its candidates' displayed words, under any reading;
// - the clock, through the decay of those usage rows only;
// - whether there are context ranks at all, which turns the context's reordering on.
// Its key is the span's key, the matched words' content and what the rows hold for each of
// those displayed words: two sets of rows that give a span the same key give it the same best
// word, and a set of rows that adds, drops or changes a row of one of its words gives another.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/lexicon/continuous.h"
#include "engine/ranking/context.h"
#include "engine/ranking/score.h"

namespace hoana::composing::kept {

// The displayed words of one span's candidates, each once, in order, with their hashes.
class SpanWords {
 public:
  explicit SpanWords(std::vector<std::string> displays);

  const std::vector<std::string>& words() const { return words_; }
  const std::vector<std::size_t>& hashes() const { return hashes_; }

 private:
  std::vector<std::string> words_;
  std::vector<std::size_t> hashes_;
};

// The displayed words that one set of usage rows and context ranks holds, as a filter that never
// turns one of them away: most words of a span have no row, and asking the filter spares
// looking them up in both maps.
class RowWords {
 public:
  RowWords(const ranking::score::FrequencyMap& frequency,
           const ranking::context::ContextRanks& context);

  // False only for a word neither map holds; hash: the word's std::hash.
  bool may_hold(std::size_t hash) const { return bits_.test(hash % bits_.size()); }

 private:
  std::bitset<4096> bits_;
};

// Appends the custom words and learned phrases matched to a span, in order, by their content.
void put_matched_words(std::string& key, const lexicon::continuous::MatchedUserWords& matched);

// Appends what the rows hold for the span's words: whether there are context ranks at all, then
// for each word with usage rows or context ranks its place among the words and those rows,
// readings in order. True when some word has usage rows: the best word then reads the clock,
// which the key leaves out.
bool put_reaching_rows(std::string& key, const SpanWords& words,
                       const ranking::score::FrequencyMap& frequency,
                       const ranking::context::ContextRanks& context, const RowWords& filter);

}  // namespace hoana::composing::kept
