// What the word before a candidate list or a prediction tells: which word it is, and the
// association dictionary's continuations of it as context ranks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/composing/pending_snapshot.h"
#include "engine/lexicon/search.h"
#include "engine/nextword/api.h"
#include "engine/ranking/context.h"

namespace hoana::dispatch::context {

// The rank of the dictionary's continuations of the context word.
inline constexpr std::uint8_t kContinuationRank = 1;
// The rank of the words the user committed after it; they order first.
inline constexpr std::uint8_t kUserFollowingRank = 0;
// How many continuations of each kind the ranks take.
inline constexpr std::uint64_t kContextRowLimit = 30;

// The word before the list: the composition's own, or the next-word engine's while its
// pairing window lasts.
std::optional<nextword::api::ContextWord> context_word(
    const composing::handle::PendingSnapshot& snapshot, std::uint64_t now_ms);

// The continuations of the word (every source) at rank 1, empty without a word; shared with the
// next key's while the word stays, never null.
std::shared_ptr<const ranking::context::ContextRanks> bundled_ranks(
    const std::optional<nextword::api::ContextWord>& word);

// The dictionary's continuations of the word; none when no dictionary (or no association
// file) is installed. The limit is clamped to the lexicon's 32-bit one.
std::vector<lexicon::search::AssociationHit> bundled_continuations(std::string_view word,
                                                                   std::string_view reading,
                                                                   std::uint64_t limit,
                                                                   std::uint32_t source_mask);

}  // namespace hoana::dispatch::context
