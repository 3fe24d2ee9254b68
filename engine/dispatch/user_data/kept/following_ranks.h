// The last context ranks merged with the user's following words, kept per thread: every key
// typed after a word merges the same following words into the same dictionary ranks, hundreds
// of them, which are then shared instead of copied again. Kept under the dictionary's ranks (by
// identity: they are shared read-only) and the rows, so a change of either merges again.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/ranking/context.h"
#include "engine/userdata/association.h"

namespace hoana::dispatch::user_data::kept {

// merge() of base with rows, made again only when base or the rows' words changed since the
// last call.
std::shared_ptr<const ranking::context::ContextRanks> following_ranks(
    std::shared_ptr<const ranking::context::ContextRanks> base,
    std::vector<userdata::association::FollowingRow> rows,
    const std::function<std::shared_ptr<const ranking::context::ContextRanks>(
        const ranking::context::ContextRanks& base,
        const std::vector<userdata::association::FollowingRow>& rows)>& merge);

}  // namespace hoana::dispatch::user_data::kept
