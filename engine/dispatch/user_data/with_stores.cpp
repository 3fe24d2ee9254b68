#include "engine/dispatch/user_data/with_stores.h"

#include <algorithm>

#include "engine/dispatch/context.h"
#include "engine/dispatch/user_data/span_words.h"
#include "engine/dispatch/user_data/stored_frequency.h"
#include "engine/phonetics/custom_search.h"
#include "engine/userdata/stores.h"

namespace hoana::dispatch::user_data::with_stores {

composing::api::UserRows user_rows(userdata::stores::UserDataStores& stores,
                                   std::string_view pending, std::string_view input_mode,
                                   bool custom_dictionary_disabled) {
  composing::api::UserRows rows;
  if (pending.empty()) return rows;
  rows.span_words = span_words(stores, custom_dictionary_disabled);
  const auto key = phonetics::custom_search::derive_custom_query_key(pending, input_mode);
  if (!key) return rows;
  if (!custom_dictionary_disabled) {
    const auto custom = stores.custom_dictionary->shared_keystroke_rows(*key, kCustomRowLimit);
    rows.custom.reserve(custom->size());
    for (const auto& row : *custom) {
      rows.custom.push_back(
          {row.roman, row.hanzi.empty() ? std::nullopt : std::optional(row.hanzi)});
    }
  }
  for (auto& row : stores.learned_phrases->rows_matching(*key, kLearnedRowLimit)) {
    rows.learned.push_back({std::move(row.hanzi), std::move(row.roman)});
  }
  return rows;
}

namespace {

bool same_words(const std::vector<userdata::association::FollowingRow>& a,
                const std::vector<userdata::association::FollowingRow>& b) {
  return std::ranges::equal(a, b, [](const auto& x, const auto& y) {
    return x.next_word == y.next_word && x.next_tl == y.next_tl;
  });
}

// The last ranks merged, per thread: every key typed after a word merges the same following
// words into the same dictionary ranks, hundreds of them, which are then shared instead of
// copied again. The dictionary's ranks are matched by identity: they are shared read-only.
struct KeptFollowing {
  std::shared_ptr<const ranking::context::ContextRanks> base;
  std::vector<userdata::association::FollowingRow> rows;
  std::shared_ptr<const ranking::context::ContextRanks> merged;
};

}  // namespace

void insert_user_following(std::shared_ptr<const ranking::context::ContextRanks>& ranks,
                           userdata::stores::UserDataStores& stores,
                           const nextword::api::ContextWord& word) {
  auto following = stores.association->rows_following(word.word, word.reading, kFollowingRowLimit);
  if (!following || following->empty()) return;
  thread_local KeptFollowing kept;
  if (kept.merged && kept.base == ranks && same_words(kept.rows, *following)) {
    ranks = kept.merged;
    return;
  }
  // Forgotten first, so that a merge that throws leaves nothing kept under the new rows.
  kept = {};
  auto own = std::make_shared<ranking::context::ContextRanks>(*ranks);
  for (const auto& row : *following) {
    own->insert(row.next_word, row.next_tl, context::kUserFollowingRank);
  }
  kept.base = std::move(ranks);
  kept.rows = std::move(*following);
  kept.merged = std::move(own);
  ranks = kept.merged;
}

ranking::score::FrequencyMap frequencies_for(userdata::stores::UserDataStores& stores,
                                             std::span<const std::string> words) {
  auto rows = stores.frequency->rows_for_words(words);
  if (!rows || rows->empty()) return {};
  auto map = ranking::score::FrequencyMap::with_capacity(rows->size());
  for (const auto& row : *rows) frequency_entry(map, row);
  return map;
}

}  // namespace hoana::dispatch::user_data::with_stores
