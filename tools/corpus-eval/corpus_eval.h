// How well a dictionary set finds the words of text it was not built from: the set is built
// without the corpus's held-out tenth, then every Han word of that tenth is typed as its
// reading, with and without tone digits, and looked up through the lexicon's search and
// through the continuous lookup of the composing engine.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tools/corpus-eval/sentence_eval.h"

namespace hoana::corpus_eval {

// Word tokens, and how many of them had their Han text first and among the first five.
struct Tally {
  std::uint64_t tokens = 0;
  std::uint64_t first = 0;
  std::uint64_t within_five = 0;

  // rank: the word's place in the list (0 first), or none found.
  void add(std::uint64_t count, std::size_t rank);
};

struct Figures {
  std::string lookup;    // "search_with_sources" or "continuous"
  std::string switches;  // "default" or "all"
  Tally toned;
  Tally toneless;
};

struct Evaluation {
  std::uint64_t held_out_lines = 0;
  std::uint64_t word_tokens = 0;   // every word of the held-out tenth
  std::uint64_t han_tokens = 0;    // those measured: Han text, one syllable a character
  std::uint64_t known_tokens = 0;  // of those, words the built set has at all
  std::vector<Figures> figures;
  std::optional<SentenceFigures> sentences;  // with Options::sentences
  std::optional<LearningFigures> learning;   // with Options::learning
};

struct Options {
  std::filesystem::path data_dir;
  std::uint32_t search_limit = 10;  // rows asked of search_with_sources
  // Also type whole sentences of the held-out tenth: none skips that, 0 types them all.
  std::optional<std::uint64_t> sentences;
  // Build without the development tenth of the training lines and measure on it instead, for
  // choosing the build's parameters; the held-out tenth stays out of both.
  bool development = false;
  // Build without the later articles and measure on them instead (see CorpusPart::Later).
  bool later_articles = false;
  // Also type blocks of this many sentences as a user who corrects the conversion (see
  // learn_sentences); none skips that.
  std::optional<std::uint64_t> learning;
};

// Builds the set into a temporary directory, installs it and measures.
std::expected<Evaluation, std::string> evaluate(const Options& options);

void print(const Evaluation& evaluation, const Options& options, std::ostream& out);

}  // namespace hoana::corpus_eval
