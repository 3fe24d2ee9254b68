/*
 * Returns the merged ranks of the previous call on this thread while its inputs still match, and
 * otherwise runs the caller's merge and keeps the result. With the caches off it goes straight to
 * the merge and keeps nothing.
 */
#include "engine/dispatch/user_data/kept/following_ranks.h"

#include <algorithm>

#include "engine/text/caches.h"

namespace hoana::dispatch::user_data::kept {

namespace {

bool same_words(const std::vector<userdata::association::FollowingRow>& a,
                const std::vector<userdata::association::FollowingRow>& b) {
  // Order counts, other fields do not: 飯, 茶 against 茶, 飯 merges again.
  return std::ranges::equal(a, b, [](const auto& x, const auto& y) {
    return x.next_word == y.next_word && x.next_tl == y.next_tl;
  });
}

struct Kept {
  std::shared_ptr<const ranking::context::ContextRanks> base;
  std::vector<userdata::association::FollowingRow> rows;
  std::shared_ptr<const ranking::context::ContextRanks> merged;
};

}  // namespace

std::shared_ptr<const ranking::context::ContextRanks> following_ranks(
    std::shared_ptr<const ranking::context::ContextRanks> base,
    std::vector<userdata::association::FollowingRow> rows,
    const std::function<std::shared_ptr<const ranking::context::ContextRanks>(
        const ranking::context::ContextRanks& base,
        const std::vector<userdata::association::FollowingRow>& rows)>& merge) {
  if (!text::caches_on()) return merge(*base, rows);
  // One slot per thread, so no lock is needed.
  thread_local Kept kept;
  // Holding base keeps its address from being reused, so equal pointers do mean the same ranks.
  if (kept.merged && kept.base == base && same_words(kept.rows, rows)) return kept.merged;
  // Forgotten first, so that a merge that throws leaves nothing kept under the new rows.
  kept = {};
  auto merged = merge(*base, rows);
  // Moved only now, since the merge reads both.
  kept.base = std::move(base);
  kept.rows = std::move(rows);
  kept.merged = merged;
  return merged;
}

}  // namespace hoana::dispatch::user_data::kept
