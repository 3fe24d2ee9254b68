// The typing path's reads of the open user stores: the user's own entries for the text being
// typed, the words that followed the context word, and the usage of listed words. A read that
// fails counts as no rows.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/composing/intent.h"
#include "engine/nextword/api.h"
#include "engine/ranking/context.h"
#include "engine/ranking/score.h"

namespace hoana::userdata::stores {
struct UserDataStores;
}

namespace hoana::dispatch::user_data::with_stores {

inline constexpr std::int64_t kCustomRowLimit = 20;
inline constexpr std::int64_t kLearnedRowLimit = 5;
inline constexpr std::uint64_t kFollowingRowLimit = 30;

// Custom words (unless disabled) and learned phrases under the query key of the pending text,
// none when the text gives no key; and, for any pending text, all of the stores' words for the
// walk to find inside it.
composing::api::UserRows user_rows(userdata::stores::UserDataStores& stores,
                                   std::string_view pending, std::string_view input_mode,
                                   bool custom_dictionary_disabled);

// The words the user committed after the context word, at rank 0, into shared ranks, which are
// copied only when there are such words, and shared again while the ranks and the words stay the
// same.
void insert_user_following(std::shared_ptr<const ranking::context::ContextRanks>& ranks,
                           userdata::stores::UserDataStores& stores,
                           const nextword::api::ContextWord& word);

// The usage of the words, each row entered by frequency_entry; an empty map when the read fails
// or finds nothing.
ranking::score::FrequencyMap frequencies_for(userdata::stores::UserDataStores& stores,
                                             std::span<const std::string> words);

}  // namespace hoana::dispatch::user_data::with_stores
