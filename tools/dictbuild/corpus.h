// The aligned iCorpus files: word i of a line of hanji.txt is word i of the same line of
// tailo.txt (Tâi-lô with tone digits, syllables joined by "-"). Counted here: every distinct
// (Han text, reading) word, every pair of words next to each other and every three in a row.
// Punctuation is not a word and breaks adjacency; a line whose two sides differ in word count is
// skipped whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dictbuild/source_entry.h"
#include "tools/dictbuild/source_error.h"

namespace hoana::dictbuild {

// The part of the corpus a parse takes. A tenth of the lines, picked by a hash of the Han
// line so that a repeated line falls on one side only, is held out for measuring how well a
// dictionary built from the rest finds what was written; the shipped build reads the whole.
// Another tenth of the training lines is the development part, for choosing the build's
// parameters without looking at the held-out tenth: Fitting is the training part without it. In
// a measured part (HeldOut, Development, Later) a repeated line counts once.
//
// The hashed tenth shares its articles with the lines the counts come from. Later is text of
// articles the counts never saw: the whole articles that make up the last tenth of the file,
// every line of them; Earlier is the training part before them.
enum class CorpusPart : std::uint8_t {
  Whole,
  Training,
  HeldOut,
  Fitting,
  Development,
  Earlier,
  Later
};

// Whether a line of hanji.txt (without its line end) belongs to the held-out tenth.
bool is_held_out_line(std::string_view hanji_line);

// The index of the first line of the later articles: the first article at or after nine tenths
// of the lines, an article beginning with its title, the line before a byline that ends in
// "報導". The number of lines when no article begins there.
std::size_t later_articles_start(std::span<const std::string_view> hanji_lines);

// Whether line n of the file belongs to the part; later: later_articles_start of its lines.
bool in_part(std::string_view hanji_line, std::size_t n, std::size_t later, CorpusPart part);

// Whether the part is one that is measured rather than built from.
constexpr bool is_measured_part(CorpusPart part) {
  return part == CorpusPart::HeldOut || part == CorpusPart::Development ||
         part == CorpusPart::Later;
}

struct CorpusWord {
  std::string hanji;
  std::string reading;  // as the corpus writes it
  std::uint32_t count = 0;
};

// Indices into Corpus::words().
struct CorpusPair {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  std::uint32_t count = 0;
};

// Three words in a row, indices into Corpus::words().
struct CorpusTriple {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  std::uint32_t third = 0;
  std::uint32_t count = 0;
};

class Corpus {
 public:
  // Fails when either text is not UTF-8 or the two differ in their number of lines.
  static std::expected<Corpus, SourceError> parse(const NamedText& hanji, const NamedText& tailo,
                                                  LoadLog& log,
                                                  CorpusPart part = CorpusPart::Whole);

  // In order of first occurrence.
  const std::vector<CorpusWord>& words() const { return words_; }
  // Ascending by (first, second).
  const std::vector<CorpusPair>& pairs() const { return pairs_; }
  // Ascending by (first, second, third).
  const std::vector<CorpusTriple>& triples() const { return triples_; }
  // Words counted, punctuation and skipped lines not included.
  std::size_t token_count() const { return tokens_; }

 private:
  std::vector<CorpusWord> words_;
  std::vector<CorpusPair> pairs_;
  std::vector<CorpusTriple> triples_;
  std::size_t tokens_ = 0;
};

}  // namespace hoana::dictbuild
