/*
 * Builds the text key of a span and the lookup that ranks a span only when no entry stands under
 * that key.
 */
#include "engine/composing/kept/best_words.h"

#include "engine/composing/kept/key_text.h"

namespace hoana::composing::kept {

void put_best_key(const shadow::SpanKey& key, std::uint32_t raw_start, std::uint32_t raw_end,
                  std::string& out) {
  out = key.key;
  out += '\0';
  put_number(out, raw_start);
  put_number(out, raw_end);
  // The bars set the boundary list, whose length varies, apart from the raw range before it and
  // the tone pin after it.
  out += '|';
  for (const std::size_t b : key.key_boundaries) put_number(out, b);
  out += '|';
  key.tone_pin.append_identity(out);
}

std::string best_key(const shadow::SpanKey& key, std::uint32_t raw_start, std::uint32_t raw_end) {
  std::string out;
  put_best_key(key, raw_start, raw_end, out);
  return out;
}

continuous::BestCandidateLookup best_words_lookup(BestWords& best,
                                                  const continuous::ContinuousFetchCtx& ctx) {
  return kept_best_lookup(
      best,
      [&ctx](const lexicon::continuous::SpanKey& query, const shadow::SpanKey& key,
             const lexicon::continuous::MatchedUserWords& matched) {
        return lexicon::continuous::best_candidate_for_key_with_barriers(
            query, key.key_boundaries, key.tone_pin, matched, ctx);
      },
      [](const std::optional<lexicon::continuous::BestCandidate>& kept) {
        // A span without any candidate is kept as an empty optional and so is not ranked again;
        // otherwise the pointer leads into the kept entry and lives no longer than it.
        return kept ? &*kept : nullptr;
      });
}

}  // namespace hoana::composing::kept
