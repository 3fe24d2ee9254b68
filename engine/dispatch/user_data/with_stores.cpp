/*
 * Gathers what the open stores hold for one typing request. The pending text gives a single query
 * key that selects both custom and learned rows, while the words for the walk do not depend on it.
 * Following words are layered over shared ranks, and usage rows pass through frequency_entry, as
 * they do in StoredFrequency.
 */
#include "engine/dispatch/user_data/with_stores.h"

#include "engine/dispatch/context.h"
#include "engine/dispatch/user_data/kept/following_ranks.h"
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
  // Set before the key is derived, because a text without a key returns just below and must still
  // carry these words.
  rows.span_words = span_words(stores, custom_dictionary_disabled);
  const auto key = phonetics::custom_search::derive_custom_query_key(pending, input_mode);
  if (!key) return rows;
  if (!custom_dictionary_disabled) {
    const auto custom = stores.custom_dictionary->shared_keystroke_rows(*key, kCustomRowLimit);
    rows.custom.reserve(custom->size());
    for (const auto& row : *custom) {
      // Copied, since the rows are read through a const reference to a shared result. An empty
      // hanzi becomes nullopt, so it reads as absent rather than as an empty text.
      rows.custom.push_back(
          {row.roman, row.hanzi.empty() ? std::nullopt : std::optional(row.hanzi)});
    }
  }
  for (auto& row : stores.learned_phrases->rows_matching(*key, kLearnedRowLimit)) {
    // The fields go in the opposite order from the custom rows: hanzi first, then roman.
    rows.learned.push_back({std::move(row.hanzi), std::move(row.roman)});
  }
  return rows;
}

void insert_user_following(std::shared_ptr<const ranking::context::ContextRanks>& ranks,
                           userdata::stores::UserDataStores& stores,
                           const nextword::api::ContextWord& word) {
  auto following = stores.association->rows_following(word.word, word.reading, kFollowingRowLimit);
  if (!following || following->empty()) return;
  ranks = kept::following_ranks(
      std::move(ranks), std::move(*following),
      [](const ranking::context::ContextRanks& base,
         const std::vector<userdata::association::FollowingRow>& rows) {
        // The base is const and may have other holders, so the new words go into a copy.
        auto own = std::make_shared<ranking::context::ContextRanks>(base);
        for (const auto& row : rows) {
          own->insert(row.next_word, row.next_tl, context::kUserFollowingRank);
        }
        return std::shared_ptr<const ranking::context::ContextRanks>(std::move(own));
      });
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
