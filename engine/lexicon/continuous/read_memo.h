// The dictionary words that lookups of one installed set under one source mask found, kept by
// the caller across lookups: the next key, and the second ranking of the same key, look up
// again mostly what was just read. Ranking is never kept: it depends on the user's rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lexicon/dictionary_reader.h"
#include "engine/text/caches.h"
#include "engine/text/text_map.h"

namespace hoana::lexicon::continuous {

// A dictionary word that passed a lookup's tests, read in place in the dictionary file.
struct Match {
  dictionary_reader::RecordView record;
  std::uint16_t source_flags = 0;
};

class ReadMemo {
 public:
  // The words of the lookup, by a text of everything it reads; none when not kept (always
  // with the caches off).
  const std::vector<Match>* find(std::string_view lookup) const {
    if (!text::caches_on()) return nullptr;
    const auto hit = kept_.find(lookup);
    return hit == kept_.end() ? nullptr : &hit->second;
  }
  // Keeps the words; past kMostWords in all, everything kept before is dropped first.
  const std::vector<Match>& put(std::string lookup, std::vector<Match> words) {
    if (words_ + words.size() > kMostWords) clear();
    words_ += words.size();
    return kept_.insert_or_assign(std::move(lookup), std::move(words)).first->second;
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

 private:
  static constexpr std::size_t kMostWords = 12288;

  text::TextMap<std::vector<Match>> kept_;
  std::size_t words_ = 0;
  std::string lookup_;
};

}  // namespace hoana::lexicon::continuous
