/*
 * Counts words, pairs and triples from two texts aligned line by line and word by word. Parsing
 * checks both texts, cuts them into lines that are views of the input, and keeps the lines that
 * belong to the requested part. Each kept line is split on both sides, and each word gets an id
 * that is its index in the word list. Adjacent ids are collected as raw keys, then sorted and
 * run-length counted after the last line. The choice of lines rests on a hash of the Han text and
 * on the line's index, so the same input gives the same split.
 */
#include "tools/dictbuild/corpus.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "tools/dictbuild/utf8_text.h"

namespace hoana::dictbuild {

namespace {

// The lines of a text, without their line ends; a last line without one still counts.
std::vector<std::string_view> lines_of(std::string_view text) {
  // Blank lines inside the text stay in the list, since the two files are matched by index:
  // "a\n\nb\n" gives "a", "" and "b". An empty text gives no lines. The views are valid only as
  // long as the text is.
  std::vector<std::string_view> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    begin = end + 1;
  }
  return lines;
}

// Runs of spaces and tabs count as one separator, so no empty word comes out. The caller's vector
// is cleared and refilled, which lets one buffer serve all lines.
void split_words(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    std::size_t begin = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
    if (pos > begin) out.push_back(line.substr(begin, pos - begin));
  }
}

// A token with a letter or digit in it; "，" and "「" are punctuation.
bool is_word(std::string_view token) {
  // The loop has no step of its own: decode moves pos past the character it reads.
  for (std::size_t pos = 0; pos < token.size();) {
    if (u_isalnum(static_cast<UChar32>(utf8_text::decode(token, pos)))) return true;
  }
  return false;
}

// Which tenth of the corpus a line falls in: 0 is held out, 1 the development part.
std::uint64_t line_tenth(std::string_view hanji_line) {
  // FNV-1a: fixed on every machine, so the split never moves.
  std::uint64_t hash = 0xcbf29ce484222325u;
  // The cast makes bytes from 0x80 up hash alike whether char is signed or not. The product wraps
  // modulo 2^64, which is defined for unsigned numbers.
  for (const char c : hanji_line) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  }
  return hash % 10;
}

}  // namespace

bool is_held_out_line(std::string_view hanji_line) { return line_tenth(hanji_line) == 0; }

std::size_t later_articles_start(std::span<const std::string_view> hanji_lines) {
  constexpr std::string_view kByline = "報導";
  // With 95 lines the search starts at index 86 (95 - 9). With fewer than ten, the tenth rounds to
  // 0 and the loop never runs, so there are no later articles. The bound keeps n + 1, the byline,
  // inside the list.
  for (std::size_t n = hanji_lines.size() - hanji_lines.size() / 10; n + 1 < hanji_lines.size();
       ++n) {
    // The second test stops the first of two bylines in a row from being taken for a title.
    if (n > 0 && hanji_lines[n + 1].ends_with(kByline) && !hanji_lines[n].ends_with(kByline)) {
      return n;
    }
  }
  return hanji_lines.size();
}

bool in_part(std::string_view hanji_line, std::size_t n, std::size_t later, CorpusPart part) {
  const std::uint64_t tenth = line_tenth(hanji_line);
  switch (part) {
    // Held-out lines before the later articles are in neither Earlier nor Later; development lines
    // there do belong to Earlier.
    case CorpusPart::Earlier:
      return tenth != 0 && n < later;
    case CorpusPart::Later:
      return n >= later;
    case CorpusPart::Whole:
      return true;
    case CorpusPart::Training:
      return tenth != 0;
    case CorpusPart::HeldOut:
      return tenth == 0;
    // Fitting and Development are disjoint and together make up Training.
    case CorpusPart::Fitting:
      return tenth > 1;
    case CorpusPart::Development:
      return tenth == 1;
  }
  return false;
}

std::expected<Corpus, SourceError> Corpus::parse(const NamedText& hanji, const NamedText& tailo,
                                                 LoadLog& log, CorpusPart part) {
  for (const NamedText* t : {&hanji, &tailo}) {
    if (auto checked = utf8_text::check(t->text, t->name); !checked) {
      return std::unexpected(std::move(checked.error()));
    }
  }
  std::vector<std::string_view> han_lines = lines_of(utf8_text::strip_bom(hanji.text));
  std::vector<std::string_view> lo_lines = lines_of(utf8_text::strip_bom(tailo.text));
  if (han_lines.size() != lo_lines.size()) {
    return std::unexpected(SourceError{SourceErrorKind::LineCountMismatch, tailo.name, 0,
                                       std::to_string(lo_lines.size()) + " lines where " +
                                           hanji.name + " has " +
                                           std::to_string(han_lines.size())});
  }
  // Both texts have passed by now, so a failed parse adds nothing to the log.
  log.rows_read[static_cast<std::size_t>(SourceFile::CorpusHanji)] += han_lines.size();
  log.rows_read[static_cast<std::size_t>(SourceFile::CorpusTailo)] += lo_lines.size();

  Corpus corpus;
  // Maps a word's key to its index in words_. A new id is the size before the push, which gives
  // the order of first occurrence.
  std::unordered_map<std::string, std::uint32_t> ids;
  std::vector<std::uint64_t> pair_keys;  // (first << 32) | second, one per adjacent pair
  std::vector<std::array<std::uint32_t, 3>> triple_keys;
  ids.reserve(1 << 16);
  pair_keys.reserve(1 << 18);
  std::vector<std::string_view> han_words, lo_words;
  std::string key;

  // A line repeated many times (an agency's byline) would weigh as much as the rest of the
  // held-out part together; there it counts once.
  std::unordered_set<std::string_view> measured_seen;
  const std::size_t later = later_articles_start(han_lines);
  for (std::size_t n = 0; n < han_lines.size(); ++n) {
    if (!in_part(han_lines[n], n, later, part)) continue;
    if (is_measured_part(part) && !measured_seen.insert(han_lines[n]).second) continue;
    split_words(han_lines[n], han_words);
    split_words(lo_lines[n], lo_words);
    if (han_words.size() != lo_words.size()) {
      // Line numbers in the log are 1-based. Lines outside the part were dropped earlier and are
      // not noted.
      log.note(SourceFile::CorpusHanji, n + 1, OddKind::MisalignedLine, han_lines[n]);
      continue;
    }
    // The words since the last punctuation, at most the two before this one.
    std::size_t run = 0;
    std::uint32_t previous = 0, before_previous = 0;
    for (std::size_t i = 0; i < han_words.size(); ++i) {
      if (!is_word(han_words[i])) {
        // Only run is reset. The two previous ids go stale, and the tests on run keep them from
        // being used: "A B ， C D" gives the pairs A B and C D and no triple.
        run = 0;
        continue;
      }
      key.assign(han_words[i]);
      // The separator marks where the Han text ends, so two different splits of the same bytes do
      // not share an id.
      key += '\x01';
      key += lo_words[i];
      auto [it, inserted] = ids.try_emplace(key, static_cast<std::uint32_t>(corpus.words_.size()));
      if (inserted) {
        corpus.words_.push_back(CorpusWord{std::string(han_words[i]), std::string(lo_words[i]), 0});
      }
      std::uint32_t id = it->second;
      ++corpus.words_[id].count;
      ++corpus.tokens_;
      // Word 5 followed by word 7 becomes 5 * 2^32 + 7, so comparing keys as numbers compares
      // first, then second.
      if (run >= 1) pair_keys.push_back((std::uint64_t{previous} << 32) | id);
      if (run >= 2) triple_keys.push_back({before_previous, previous, id});
      ++run;
      before_previous = previous;
      previous = id;
    }
  }

  // Sorting the keys puts equal pairs together, already in (first, second) order.
  std::ranges::sort(pair_keys);
  // Each pass takes one run of equal keys, and its length is the count: (5,7), (5,7), (5,9)
  // becomes {5, 7, 2} and {5, 9, 1}.
  for (std::size_t i = 0; i < pair_keys.size();) {
    std::size_t j = i;
    while (j < pair_keys.size() && pair_keys[j] == pair_keys[i]) ++j;
    corpus.pairs_.push_back(CorpusPair{static_cast<std::uint32_t>(pair_keys[i] >> 32),
                                       static_cast<std::uint32_t>(pair_keys[i]),
                                       static_cast<std::uint32_t>(j - i)});
    i = j;
  }
  // Arrays compare element by element, which gives the order that triples() promises.
  std::ranges::sort(triple_keys);
  for (std::size_t i = 0; i < triple_keys.size();) {
    std::size_t j = i;
    while (j < triple_keys.size() && triple_keys[j] == triple_keys[i]) ++j;
    const auto& [first, second, third] = triple_keys[i];
    corpus.triples_.push_back(
        CorpusTriple{first, second, third, static_cast<std::uint32_t>(j - i)});
    i = j;
  }
  return corpus;
}

}  // namespace hoana::dictbuild
