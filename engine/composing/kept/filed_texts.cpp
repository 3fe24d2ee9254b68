/*
 * Writes user words into one string per lookup text, so that two sets of rows are compared as
 * strings. Custom and learned rows share one filing step, which appends the word under each key of
 * its reading. The comparison then collects the texts whose string differs or stands in one set
 * alone.
 */
#include "engine/composing/kept/filed_texts.h"

#include <vector>

#include "engine/composing/kept/user_word_keys.h"

namespace hoana::composing::kept {

namespace {

// Files `word` under every lookup text of its reading.
void file(FiledWords& out, std::string_view reading, phonetics::InputMode mode, bool learned,
          std::string_view word, std::vector<std::string>& keys) {
  keys.clear();
  put_filing_keys(reading, mode, learned, keys);
  // Appending keeps the entries' order, so the same words in another order count as a change.
  for (const std::string& key : keys) out[key] += word;
}

}  // namespace

FiledWords filed_words(std::span<const lexicon::continuous::CustomEntry> custom,
                       std::span<const lexicon::continuous::LearnedEntry> learned,
                       phonetics::InputMode mode) {
  FiledWords out;
  std::vector<std::string> keys;
  std::string word;
  // Custom words first, then learned phrases, each ended so that no two lists read alike.
  for (const auto& entry : custom) {
    word.assign(1, 'c').append(entry.roman).append(1, '\0');
    // The h tells a word with empty hanji from one without hanji.
    if (entry.hanji) word.append(1, 'h').append(*entry.hanji);
    word += '\0';
    file(out, entry.roman, mode, false, word, keys);
  }
  for (const auto& entry : learned) {
    word.assign(1, 'l').append(entry.hanji).append(1, '\0').append(entry.canonical_tl);
    word += '\0';
    file(out, entry.canonical_tl, mode, true, word, keys);
  }
  return out;
}

ChangedTexts::ChangedTexts(const FiledWords& before, const FiledWords& after) {
  for (const auto& [text, words] : before) {
    const auto now = after.find(text);
    if (now == after.end() || now->second != words) changed_.emplace(text, true);
  }
  for (const auto& entry : after) {
    if (!before.contains(entry.first)) changed_.emplace(entry.first, true);
  }
  // Sizes wrap at 256: a changed text of 3 bytes also sets the bit that one of 259 asks for.
  for (const auto& entry : changed_) sizes_.set(entry.first.size() % sizes_.size());
}

}  // namespace hoana::composing::kept
