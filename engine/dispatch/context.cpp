/*
 * Finds the word before a list and reads the association dictionary for what follows it.
 * context_word picks the word from the composition's snapshot, and bundled_ranks turns it into
 * context ranks that can be shared between queries. bundled_continuations gives the raw hits
 * instead, under the caller's own limit and source mask. Both lookups answer a lexicon failure
 * with an empty result and a debug log line, so ranking and prediction go on without the
 * dictionary.
 */
#include "engine/dispatch/context.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "engine/composing/kept/continuation_ranks.h"
#include "engine/lexicon/api.h"
#include "engine/lexicon/handle.h"
#include "engine/log/log.h"
#include "engine/nextword/handle.h"

namespace hoana::dispatch::context {

namespace list_context = composing::handle::list_context;

std::optional<nextword::api::ContextWord> context_word(
    const composing::handle::PendingSnapshot& snapshot, std::uint64_t now_ms) {
  // The snapshot's context is a variant: a Word carries its own text and reading, FromNextWord
  // asks the process-wide next-word engine, and any other kind means no word. Only the second uses
  // now_ms.
  return std::visit(
      [&](const auto& context) -> std::optional<nextword::api::ContextWord> {
        using Kind = std::decay_t<decltype(context)>;
        if constexpr (std::is_same_v<Kind, list_context::Word>) {
          return nextword::api::ContextWord{context.text, context.tl};
        } else if constexpr (std::is_same_v<Kind, list_context::FromNextWord>) {
          return nextword::handle::EngineHandle::instance().context_snapshot(now_ms);
        } else {
          return std::nullopt;
        }
      },
      snapshot.context);
}

std::shared_ptr<const ranking::context::ContextRanks> bundled_ranks(
    const std::optional<nextword::api::ContextWord>& word) {
  const auto none = [] { return std::make_shared<const ranking::context::ContextRanks>(); };
  if (!word) return none();
  // Serial and associations are read from one lexicon state. The serial goes in beside word and
  // reading, so ranks made from an earlier installation can be told from the current one's.
  auto ranks = lexicon::handle::with_state([&](const lexicon::handle::EngineState& state) {
    return composing::kept::continuation_ranks(
        state.install_serial, word->word, word->reading, [&] {
          ranking::context::ContextRanks made;
          // The largest 32-bit value has every bit set, so as a mask it admits every source.
          for (auto& hit : lexicon::search::lookup_associations(
                   state.associations, word->word, word->reading, kContextRowLimit,
                   std::numeric_limits<std::uint32_t>::max())) {
            // Each hit gets the same rank, 1; its score is dropped.
            made.insert(std::move(hit.associated_word), std::move(hit.reading), kContinuationRank);
          }
          return made;
        });
  });
  if (!ranks) {
    log::debug("dispatch::context", "assoc.bundled_lookup_skipped", "error",
               ranks.error().describe());
    return none();
  }
  return std::move(*ranks);
}

std::vector<lexicon::search::AssociationHit> bundled_continuations(std::string_view word,
                                                                   std::string_view reading,
                                                                   std::uint64_t limit,
                                                                   std::uint32_t source_mask) {
  // Clamped before narrowing: a limit of 4294967296 becomes 4294967295, where a bare cast would
  // make it 0.
  const auto clamped = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(limit, std::numeric_limits<std::uint32_t>::max()));
  auto hits = lexicon::api::lookup_associations(word, reading, clamped, source_mask);
  if (!hits) {
    log::debug("dispatch::context", "assoc.bundled_lookup_skipped", "error",
               hits.error().describe());
    return {};
  }
  return std::move(*hits);
}

}  // namespace hoana::dispatch::context
