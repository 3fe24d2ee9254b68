// Whole sentences typed as a user types them, through the engine's entry: each syllable one
// key request, then the list fetched and its first candidate committed until the composition
// ends; the committed text is compared with the sentence the corpus wrote.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace hoana::corpus_eval {

// One typed sentence: its Han text and its syllables as typed with tone digits.
struct Sentence {
  std::string hanji;
  std::vector<std::string> syllables;
};

struct SentenceTally {
  std::uint64_t sentences = 0;
  std::uint64_t exact = 0;
  std::uint64_t characters = 0;  // of the corpus's sentences
  std::uint64_t edits = 0;       // edit distance, in characters

  void add(std::string_view expected, std::string_view committed);
  // 1 - edits / characters.
  double character_accuracy() const;
};

struct SentenceFigures {
  std::uint64_t skipped_long = 0;  // sentences beyond the input's length limit
  SentenceTally toned;
  SentenceTally toneless;
};

// The sentences of one held-out line pair: the runs of consecutive words that are Han text with
// one syllable a character, each run of two words or more; punctuation and other words end a
// run.
std::vector<Sentence> sentences_of_line(std::string_view hanji_line, std::string_view tailo_line);

// Levenshtein distance over code points.
std::uint64_t edit_distance(std::string_view a, std::string_view b);

// Types every sentence with and without tone digits on the installed dictionaries, under the
// default source switches.
SentenceFigures type_sentences(const std::vector<Sentence>& sentences);

// What a user who corrects the conversion gets: each sentence's conversion as first shown (the
// first candidate of its whole list), then corrected.
struct LearningTallies {
  SentenceTally first;   // the first block, typed on empty user data
  SentenceTally second;  // the same block again
  SentenceTally fresh;   // the next block of sentences
};

struct LearningFigures {
  std::uint64_t block = 0;  // sentences in each block
  LearningTallies toned;
  LearningTallies toneless;
};

// Types a block of sentences (the first `block`, at most a third of them) as a correcting user
// does, with user data in user_dir: where the first candidate is wrong, commits the right
// candidates of the list one after the other (the longest right beginning each time) through
// commit_continuous, and forwards each commit's next-word effects as the desktop does; then the
// same block again, then the next block. Toned and toneless each start from empty user data.
std::expected<LearningFigures, std::string> learn_sentences(const std::vector<Sentence>& sentences,
                                                            std::uint64_t block,
                                                            const std::filesystem::path& user_dir);

void print_learning(const LearningFigures& figures, std::ostream& out);

}  // namespace hoana::corpus_eval
