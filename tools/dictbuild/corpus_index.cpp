/*
 * Matches corpus words to dictionary words through one string key: Han text, U+0001, canonical
 * reading. Spellings that differ only in notation fall on the same key, and their counts are
 * summed. FrequencyIndex answers lookups on those sums, inside_counts credits words that begin
 * longer ones, and dev_candidates lists what the dictionary lacks. Keys compare correctly only
 * when both sides used the same normaliser; inside_counts assembles its keys by hand in the form
 * canonical_reading gives.
 */
#include "tools/dictbuild/corpus_index.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "engine/phonetics/key_family.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/unicode.h"
#include "tools/dictbuild/reading_text.h"

namespace hoana::dictbuild {

namespace {

// The Han text comes first and the separator keeps its end visible. inside_counts writes the same
// layout itself, so the two must change together.
std::string joined_key(std::string_view hanji, std::string_view canonical) {
  std::string key;
  key.reserve(hanji.size() + 1 + canonical.size());
  key.append(hanji);
  key += '\x01';
  key.append(canonical);
  return key;
}

}  // namespace

// A "0" is a neutral-tone mark only at the start of a syllable and before a letter; any other "0"
// is copied through.
std::string neutral_tone_as_hyphens(std::string_view reading) {
  std::string text;
  text.reserve(reading.size() + 4);
  for (std::size_t i = 0; i < reading.size(); ++i) {
    const bool starts_syllable = i == 0 || reading[i - 1] == '-' || reading[i - 1] == ' ';
    const bool letter_follows =
        i + 1 < reading.size() && ((reading[i + 1] >= 'a' && reading[i + 1] <= 'z') ||
                                   (reading[i + 1] >= 'A' && reading[i + 1] <= 'Z'));
    if (reading[i] == '0' && starts_syllable && letter_follows) {
      // After a hyphen that is already copied, one more makes the pair: "loo7-0li2" becomes
      // "loo7--li2". At the start of the text or after a space both are needed.
      text += i > 0 && reading[i - 1] == '-' ? "-" : "--";
      continue;
    }
    text += reading[i];
  }
  return text;
}

std::string canonical_reading(std::string_view reading) {
  const std::string text = neutral_tone_as_hyphens(reading);
  const phonetics::syllable::FaceEnds face =
      phonetics::syllable::tl_num_syllable_ends_from_tl(text);
  // The flags are read from the same rewritten text as the syllable ends, so index i means the
  // same syllable in both.
  const std::vector<bool> neutral = phonetics::syllable::tl_syllable_khinsiann_flags(text);
  std::string key;
  key.reserve(face.face.size() + 4);
  std::size_t start = 0;
  // Each end is an offset into the face, and a syllable runs from the previous end to its own. For
  // "loo7li2" with ends 4 and 7 and the second syllable neutral, the key grows to "loo7", then
  // "loo70li2".
  for (std::size_t i = 0; i < face.ends.size(); ++i) {
    if (i < neutral.size() && neutral[i]) key += '0';
    key.append(face.face, start, face.ends[i] - start);
    start = face.ends[i];
  }
  // Every syllable ends in a tone digit, so the search key only lower-cases the text.
  if (phonetics::unicode::is_ascii(key)) {
    for (char& c : key) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
  }
  // Text beyond ASCII takes the full search key. Its namespace prefix is cut off so that both
  // paths return keys of the same form.
  constexpr auto kTl = phonetics::key_family::KeyFamily::Tl;
  return phonetics::key_family::search_key(kTl, key).substr(
      phonetics::key_family::namespace_prefix(kTl).size());
}

// The normaliser has to be in place before add runs, since every key is made with it. An empty
// function would throw at the first word.
FrequencyIndex::FrequencyIndex(const Corpus& corpus, ReadingNormaliser normalise)
    : normalise_(std::move(normalise)) {
  add(corpus);
}

void FrequencyIndex::add(const Corpus& corpus) {
  counts_.reserve(counts_.size() + corpus.words().size());
  for (const CorpusWord& word : corpus.words()) {
    // Adds rather than assigns, because several corpus spellings can share a key, for instance
    // ones that differ only in capitals.
    counts_[key(word.hanji, word.reading)] += word.count;
  }
  tokens_ += corpus.token_count();
}

// The reading is used as it is. One not in the form normalise_ produces would be stored under a
// key that frequency() never asks for.
void FrequencyIndex::add_canonical(std::string_view hanji, std::string_view canonical,
                                   std::uint32_t count) {
  counts_[joined_key(hanji, canonical)] += count;
}

std::string FrequencyIndex::key(std::string_view hanji, std::string_view reading) const {
  return joined_key(hanji, normalise_(reading));
}

std::uint32_t FrequencyIndex::frequency(std::string_view hanji, std::string_view reading) const {
  auto found = counts_.find(key(hanji, reading));
  return found == counts_.end() ? 0 : found->second;
}

// Reads the text as a small grammar from left to right. A trailing hyphen fails because no letters
// follow it, and an empty reading fails because its 0 syllables cannot equal a positive character
// count.
bool is_well_formed_corpus_word(std::string_view hanji, std::string_view reading) {
  std::size_t characters = reading_text::ideograph_count(hanji);
  if (characters == 0) return false;
  std::size_t syllables = 0;
  std::size_t pos = 0;
  while (pos < reading.size()) {
    if (syllables > 0) {
      // One or two hyphens between syllables.
      if (reading[pos] != '-') return false;
      ++pos;
      if (pos < reading.size() && reading[pos] == '-') ++pos;
    }
    // The corpus's neutral tone: "0" before the syllable.
    if (pos + 1 < reading.size() && reading[pos] == '0') ++pos;
    std::size_t letters = 0;
    while (pos < reading.size() && reading[pos] >= 'a' && reading[pos] <= 'z') ++pos, ++letters;
    // Capitals, a missing tone digit and the tone digit 0 are all refused here.
    if (letters == 0 || pos >= reading.size() || reading[pos] < '1' || reading[pos] > '9') {
      return false;
    }
    ++pos;
    ++syllables;
  }
  return syllables == characters;
}

std::unordered_map<std::string, std::uint32_t> inside_counts(
    const Corpus& corpus, const std::function<bool(const std::string& key)>& known) {
  std::unordered_map<std::string, std::uint32_t> counts;
  std::vector<std::string_view> characters;
  std::vector<std::string> syllables;
  std::string key;
  for (const CorpusWord& word : corpus.words()) {
    if (!is_well_formed_corpus_word(word.hanji, word.reading)) continue;
    characters.clear();
    for (auto [c, offset, length] : phonetics::unicode::code_points(word.hanji)) {
      characters.push_back(std::string_view(word.hanji).substr(offset, length));
    }
    // A single character has no shorter leading run.
    if (characters.size() < 2) continue;
    // Well-formed readings are lower-case syllables with digits, so a run's canonical key is
    // its syllables without the hyphens, a neutral-tone one ("--" before it) with a "0".
    syllables.clear();
    bool neutral = false;
    for (std::size_t start = 0; start <= word.reading.size();) {
      std::size_t end = word.reading.find('-', start);
      if (end == std::string::npos) end = word.reading.size();
      // An empty piece lies between two hyphens and marks the next syllable: "loo7--li2" gives
      // "loo7" and "0li2". In "loo7-0li2" the piece already carries its "0".
      if (end == start) {
        neutral = true;
      } else {
        syllables.push_back((neutral ? "0" : "") + word.reading.substr(start, end - start));
        neutral = false;
      }
      start = end + 1;
    }
    // The well-formed check gives one syllable per character, so both lists can share an index.
    // For 好佳哉 the runs are 好 with "ho2" and 好佳 with "ho2ka1"; the whole word is left out.
    for (std::size_t end = 1; end < characters.size(); ++end) {
      key.clear();
      for (std::size_t i = 0; i < end; ++i) key.append(characters[i]);
      key += '\x01';
      for (std::size_t i = 0; i < end; ++i) key.append(syllables[i]);
      if (known(key)) counts[key] += word.count;
    }
  }
  return counts;
}

std::vector<DevCandidate> dev_candidates(const Corpus& corpus,
                                         std::span<const SourceEntry> dictionary,
                                         const ReadingNormaliser& normalise,
                                         std::uint32_t min_count) {
  std::unordered_set<std::string> known;
  known.reserve(dictionary.size());
  for (const SourceEntry& entry : dictionary) {
    known.insert(joined_key(entry.hanji, normalise(entry.reading)));
  }

  struct Group {
    std::uint32_t total = 0;
    std::uint32_t first = 0;  // corpus order of the group
    std::uint32_t best = 0;   // its commonest spelling
  };
  std::unordered_map<std::string, Group> groups;
  const auto& words = corpus.words();
  for (std::uint32_t i = 0; i < words.size(); ++i) {
    if (!is_well_formed_corpus_word(words[i].hanji, words[i].reading)) continue;
    // The total starts at 0 because the count is added below for new and existing groups alike.
    auto [it, inserted] =
        groups.try_emplace(joined_key(words[i].hanji, normalise(words[i].reading)), Group{0, i, i});
    Group& g = it->second;
    g.total += words[i].count;
    // A tie keeps the earlier spelling: counts 2, 5, 5 give a total of 12 and the second as best.
    if (words[i].count > words[g.best].count) g.best = i;
  }

  // Holds views and pointers into groups, so groups must not lose entries from here on.
  std::vector<std::pair<std::string_view, const Group*>> kept;
  for (const auto& [key, group] : groups) {
    if (group.total >= min_count && !known.contains(key)) kept.emplace_back(key, &group);
  }
  // Hash map order is unspecified. Each group has its own first index, so ties are settled the
  // same way on every run.
  std::ranges::sort(kept, [](const auto& a, const auto& b) {
    if (a.second->total != b.second->total) return a.second->total > b.second->total;
    return a.second->first < b.second->first;
  });
  std::vector<DevCandidate> out;
  out.reserve(kept.size());
  for (const auto& [key, group] : kept) {
    const CorpusWord& word = words[group->best];
    out.push_back(DevCandidate{word.hanji, word.reading, group->total});
  }
  return out;
}

}  // namespace hoana::dictbuild
