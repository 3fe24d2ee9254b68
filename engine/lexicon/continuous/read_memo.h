// The dictionary words that lookups of one installed set under one source mask found, kept by
// the caller across lookups: the next key, and the second ranking of the same key, look up
// again mostly what was just read. Ranking is never kept: it depends on the user's rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/lexicon/dictionary_reader.h"
#include "engine/text/caches.h"
#include "engine/text/text_map.h"

namespace hoana::lexicon::continuous {

// A dictionary word that passed a lookup's tests, read in place in the dictionary file.
struct Match {
  dictionary_reader::RecordView record;
  std::uint16_t source_flags = 0;
  // Made once by lookups whose words are ranked again at every key (see mark_for_ranking):
  // whether the list's dedupe drops the word, and the hash of its displayed text. Ranking them
  // then reads neither text in the dictionary file, where hundreds of words lie pages apart.
  bool repeats = false;
  std::size_t display_hash = 0;
};

class ReadMemo {
 public:
  // The words of the lookup, by a text of everything it reads; none when not kept (always
  // with the caches off).
  const std::vector<Match>* find(std::string_view lookup) {
    if (!text::caches_on()) return nullptr;
    const auto hit = kept_.find(lookup);
    if (hit == kept_.end()) return nullptr;
    hit->second.last_use = ++uses_;
    return &hit->second.words;
  }
  // Keeps the words; past kMostWords in all, the lookups used longest ago are dropped first.
  // Dropping everything instead would lose a word's first letters, the dearest lookups (a
  // one-letter prefix reads hundreds of words) and the ones every word asks for again, each
  // time a session's other lookups fill the memo.
  const std::vector<Match>& put(std::string lookup, std::vector<Match> words) {
    if (const auto old = kept_.find(lookup); old != kept_.end()) {
      words_ -= old->second.words.size();
      kept_.erase(old);
    }
    if (words_ + words.size() > kMostWords) drop_least_used(words.size());
    words_ += words.size();
    Kept& kept = kept_.insert_or_assign(std::move(lookup), Kept{std::move(words), ++uses_})
                     .first->second;
    return kept.words;
  }
  // The buffer a lookup's text is written into: most lookups are found, and then no text is
  // kept.
  std::string& lookup_buffer() { return lookup_; }
  // Must be called whenever the installed set or the source mask changes: the words point into
  // the dictionary file.
  void clear() {
    kept_.clear();
    words_ = 0;
  }
  std::size_t kept_words() const { return words_; }

  static constexpr std::size_t kMostWords = 12288;

 private:
  struct Kept {
    std::vector<Match> words;
    std::uint64_t last_use = 0;
  };

  // Drops the lookups used longest ago until the new words and a quarter of the room are free,
  // so that a full memo is trimmed once in a while, not on every lookup.
  void drop_least_used(std::size_t incoming) {
    std::vector<std::pair<std::uint64_t, std::size_t>> by_use;
    by_use.reserve(kept_.size());
    for (const auto& [lookup, kept] : kept_) by_use.emplace_back(kept.last_use, kept.words.size());
    std::sort(by_use.begin(), by_use.end());
    const std::size_t goal = kMostWords - std::min(kMostWords, incoming + kMostWords / 4);
    std::size_t left = words_;
    std::uint64_t oldest_kept = 0;
    for (const auto& [use, size] : by_use) {
      if (left <= goal) break;
      left -= size;
      oldest_kept = use + 1;
    }
    std::erase_if(kept_, [&](const auto& entry) { return entry.second.last_use < oldest_kept; });
    words_ = left;
  }

  text::TextMap<Kept> kept_;
  std::size_t words_ = 0;
  std::uint64_t uses_ = 0;
  std::string lookup_;
};

}  // namespace hoana::lexicon::continuous
