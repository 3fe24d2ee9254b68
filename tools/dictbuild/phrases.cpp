/*
 * Gathers the corpus's word pairs and triples into phrase candidates. Each word is checked and
 * given its canonical reading once; the sequences are then summed in groups keyed by Han text and
 * canonical reading, and the groups that are common enough are sorted into a fixed order.
 */
#include "tools/dictbuild/phrases.h"

#include <algorithm>
#include <unordered_map>

#include "tools/dictbuild/corpus_index.h"

namespace hoana::dictbuild {

std::vector<PhraseCandidate> phrase_candidates(const Corpus& corpus, std::uint32_t min_count) {
  // A canonical reading has no separators, so a sequence's is its words' run together; each
  // word's is computed once.
  const std::vector<CorpusWord>& words = corpus.words();
  std::vector<std::string> canonical(words.size());
  std::vector<bool> usable(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    usable[i] = is_well_formed_corpus_word(words[i].hanji, words[i].reading);
    if (usable[i]) canonical[i] = canonical_reading(words[i].reading);
  }
  struct Group {
    std::uint32_t count = 0;
    std::uint32_t best = 0;  // the commonest spelling's count
    std::string reading;
    std::uint32_t words = 0;
  };
  std::unordered_map<std::string, Group> groups;
  std::string key, reading;
  const auto add = [&](std::initializer_list<std::uint32_t> ids, std::uint32_t count) {
    key.clear();
    reading.clear();
    for (const std::uint32_t id : ids) {
      // One unusable word drops the whole sequence, before any group is created for it.
      if (!usable[id]) return;
      key += words[id].hanji;
    }
    key += '\x01';
    for (const std::uint32_t id : ids) {
      key += canonical[id];
      if (!reading.empty()) reading += '-';
      reading += words[id].reading;
    }
    Group& g = groups[key];
    g.count += count;
    // Spellings seen 5 and 3 times give a count of 8 and the reading of the 5. On a tie the
    // smaller text wins, so the order of the corpus does not matter.
    if (count > g.best || (count == g.best && reading < g.reading)) {
      g.best = count;
      g.reading = reading;
    }
    // A key reached both as AB+C and as A+B+C ends with 3, since triples are added after pairs.
    g.words = static_cast<std::uint32_t>(ids.size());
  };
  for (const CorpusPair& p : corpus.pairs()) add({p.first, p.second}, p.count);
  for (const CorpusTriple& t : corpus.triples()) add({t.first, t.second, t.third}, t.count);

  std::vector<PhraseCandidate> out;
  for (auto& [k, g] : groups) {
    if (g.count < min_count) continue;
    const std::size_t split = k.find('\x01');
    out.push_back(PhraseCandidate{k.substr(0, split), std::move(g.reading), k.substr(split + 1),
                                  g.words, g.count});
  }
  // The map's order is unspecified; Han text and canonical reading together are unique, so these
  // comparisons leave no ties.
  std::ranges::sort(out, [](const PhraseCandidate& a, const PhraseCandidate& b) {
    if (a.count != b.count) return a.count > b.count;
    if (a.hanji != b.hanji) return a.hanji < b.hanji;
    return a.canonical < b.canonical;
  });
  return out;
}

}  // namespace hoana::dictbuild
