// Each span's best word, kept by everything its ranking reads besides the user's rows: the
// span's key, where it lies in the raw text, its key boundaries and its tone pin. Whoever keeps
// the words keeps them apart for each set of rows (or by what those rows hold for the span's
// words, see reached_rows.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/composing/continuous.h"
#include "engine/text/text_map.h"

namespace hoana::composing::kept {

using BestWords = text::TextMap<std::optional<lexicon::continuous::BestCandidate>>;

// The key of a span's best word, in place of out's text, so that one buffer serves every
// lookup of a walk.
void put_best_key(const shadow::SpanKey& key, std::uint32_t raw_start, std::uint32_t raw_end,
                  std::string& out);
std::string best_key(const shadow::SpanKey& key, std::uint32_t raw_start, std::uint32_t raw_end);

// The walk's lookup of each span's best word in `kept`, by its best-word key: a span not kept
// yet gets the value `rank(query, key, matched)` makes, and `best_of(value)` is its best word or
// nullptr. `kept` must outlive the lookup.
template <typename Value, typename Rank, typename BestOf>
continuous::BestCandidateLookup kept_best_lookup(text::TextMap<Value>& kept, Rank rank,
                                                 BestOf best_of) {
  return [&kept, rank, best_of, text_key = std::string()](
             const lexicon::continuous::SpanKey& query, const shadow::SpanKey& key,
             const lexicon::continuous::MatchedUserWords& matched) mutable
         -> const lexicon::continuous::BestCandidate* {
    put_best_key(key, query.span_start, query.span_end, text_key);
    auto hit = kept.find(text_key);
    if (hit == kept.end()) hit = kept.emplace(text_key, rank(query, key, matched)).first;
    return best_of(hit->second);
  };
}

// The walk's lookup of each span's best word in best, ranked under ctx and kept there when
// missing. Both must outlive the lookup.
continuous::BestCandidateLookup best_words_lookup(BestWords& best,
                                                  const continuous::ContinuousFetchCtx& ctx);

}  // namespace hoana::composing::kept
